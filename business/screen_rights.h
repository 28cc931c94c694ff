#pragma once

struct LoginState;
class QWidget;

// The rights a screen's commands ask for.
enum class ScreenRight { AddDocuments, ChangeDocuments, ExportData, DesignReports };

// True when the user has the right; without it the warning "对不起,你没有…的权限,请您联系-
// 系统管理员" is shown (caption 操作提示) and false returned.
bool WarnUnlessRight(const LoginState& login, ScreenRight right, QWidget* parent);
