/*
 * Tfrm_xshk built with the suppliers' settlement settings and the object name frm_cgfk.
 */
#include "business/cgfk_frm.h"

Tfrm_cgfk::Tfrm_cgfk(const LoginState& login, QWidget* parent)
    : Tfrm_xshk(login, settlement::Suppliers(), QStringLiteral("frm_cgfk"), parent) {}
