#include "business/screen_rights.h"

#include "shell/message_boxes.h"
#include "store/login_state.h"

bool WarnUnlessRight(const LoginState& login, ScreenRight right, QWidget* parent) {
    struct Entry {
        const char* name; // the right as the user table names it
        const char* what; // what the warning says the user may not do
    };
    static constexpr Entry entries[] = {{"新增单据", "增加单据"},
                                        {"删除修改", "删除和修改单据"},
                                        {"导出数据", "导出数据"},
                                        {"设计报表", "设计报表"}};
    const Entry& entry = entries[int(right)];
    if (login.hasRight(QString::fromUtf8(entry.name)))
        return true;
    ShowWarning(QStringLiteral("操作提示"),
                QStringLiteral("对不起,你没有") + QString::fromUtf8(entry.what) +
                    QStringLiteral("的权限,请您联系-系统管理员"),
                parent);
    return false;
}
