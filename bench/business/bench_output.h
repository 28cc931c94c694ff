#pragma once

#include "store/login_state.h"

#include <QString>

class QSqlQuery;
class QTimer;

#include <functional>

// What the business benchmarks share: timing a piece of work and printing figures.

// A field of /proc/self/status in kB ("VmHWM:", "VmRSS:"), -1 when unknown.
long statusKb(const char* key);

// One line of figures: what was timed, milliseconds, and a note.
void line(const QString& what, double ms, const QString& note = QString());

// The peak and current memory of the process, and its anonymous memory (RssAnon: the heap,
// without the database's mapped pages).
void memory(const QString& when);

// Milliseconds the work took.
double timed(const std::function<void()>& work);

// Processor time (user and system) in milliseconds: of this process so far, all its threads,
// and of its child processes that have ended (the database's client of shellFetch). On a
// machine whose cores are busy with other work these stay steady where the times do not.
double processCpuMs();
double childrenCpuMs();

// Times the work `runs` times and prints the median, with the worst run and a note.
void repeated(const QString& what, int runs, const std::function<void()>& work,
              const std::function<QString()>& note = {});

// Runs the statement on the query; a refusal throws the database's message.
void execOrThrow(QSqlQuery& query, const QString& sql);

// Milliseconds a bare forward-only query takes to fetch every value of a statement's rows on
// the program's connection; rows gets their number.
double bareFetch(const QString& sql, int* rows);

// Milliseconds the database's own client takes to run a statement on the program's database
// and write its rows to /dev/null: sqlite3 on the database file, psql (unaligned) on the
// server; -1 when the client does not run.
double shellFetch(const QString& sql);

// The first column of the first row of a statement on the program's connection.
long long scalar(const QString& sql);

// The shop folder of the benchmark (its data/SMDT.db, or the data source of its computer).
void useBenchHome(const char* home);

// The administrator (888) logged in on this computer, who sees every line: the state the
// screens are given after his login.
LoginState signInAsAdministrator();

// Starts the timer so that every message box a screen shows is answered at once.
void answerEveryMessageBox(QTimer& timer);
