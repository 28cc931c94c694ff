#pragma once

#include <QString>

// An amount of money in Chinese financial capitals (大写): 1005 gives 壹仟零伍圆整.
QString MoneyToChinese(double amount);
