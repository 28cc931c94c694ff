#pragma once

#include "db/odbc_sources.h"

#include <QString>

namespace db {

// What a failed connection to the shared server means, in a sentence an operator can act on:
// the server unreachable, the login refused, the database missing, or the encrypted connection
// refused; any other failure as one plain sentence. The server's (or the client's) own text
// follows below it, one line each, plainly indented. The code is the SQLSTATE when the server
// gave one.
QString ServerConnectionFailure(const QString& serverText, const QString& code,
                                const ServerAddress& address);

} // namespace db
