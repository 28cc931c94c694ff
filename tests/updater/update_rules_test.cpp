/*
 * Table-driven tests of the updater's rules, with no server and no program folder. They cover
 * reading and rewriting GBK ini files through GbkIniFile, mapping listed names to server and local
 * names and vetting them with update_names, counting SQL statements with
 * update_manifest::statementCount, and checking a header's serial against the recorded and built
 * floors with checkHeader. Each _data slot adds rows that its matching slot fetches and compares.
 * Texts are written as QString and encoded to GBK first, so the parser always sees bytes as they
 * would lie on disk.
 */
#include "updater/gbk_ini.h"
#include "updater/update_manifest.h"
#include "updater/update_names.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every Chinese character in these tests encodes to two bytes in GBK, and the byte-limit test
// counts on that.
QByteArray gbk(const QString& text) {
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString fromGbk(const QByteArray& bytes) {
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

} // namespace

class UpdateRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsValues_data();
    void readsValues();
    void valueIsCutToItsByteLimit();
    void garbageReadsAsEmptyOrReplacement();
    void writesBackInPlaceAsGbk();
    void names_data();
    void names();
    void safeNames_data();
    void safeNames();
    void statementCount_data();
    void statementCount();
    void serialFloor_data();
    void serialFloor();
};

void UpdateRulesTest::readsValues_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // One text feeds most rows. It has CRLF lines in [currensys] and LF lines in [File], a
    // blank-padded value, a quoted value, and a line starting with ';'.
    const QString change = QStringLiteral("[currensys]\r\n更新时间= 2026-12-01 \r\n是否更新=1\r\n"
                                          "本次更新内容=\"修正了打印\"\r\n;注释=不是键\r\n"
                                          "[File]\nFILENUMBER=3\n");
    QTest::newRow("Chinese key, blanks dropped") << change << "currensys"
                                                 << "更新时间"
                                                 << "2026-12-01";
    QTest::newRow("quotes dropped") << change << "currensys"
                                    << "本次更新内容"
                                    << "修正了打印";
    QTest::newRow("section and key ignore case, LF lines") << change << "file"
                                                           << "filenumber"
                                                           << "3";
    QTest::newRow("comment is no key") << change << "currensys"
                                       << ";注释"
                                       << "<none>";
    // Keys belong to their own section only; 是否更新 sits in [currensys], not [File].
    QTest::newRow("key of another section") << change << "file"
                                            << "是否更新"
                                            << "<none>";
    QTest::newRow("missing key gives the default") << change << "currensys"
                                                   << "x"
                                                   << "<none>";
    // An empty QString encodes to no bytes, and parsing nothing still yields the default.
    QTest::newRow("empty file") << QString() << "currensys"
                                << "更新时间"
                                << "<none>";
    // Only the first '=' splits the key from the value; later ones stay in the value.
    QTest::newRow("value with =") << QStringLiteral("[sql]\nsql1=update t set a='1' where b=2\n")
                                  << "sql"
                                  << "sql1"
                                  << "update t set a='1' where b=2";
}

void UpdateRulesTest::readsValues() {
    QFETCH(QString, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    GbkIniFile ini;
    ini.parse(gbk(file));
    // The third argument is returned when the section or the key is absent.
    QCOMPARE(ini.value(section, key, QStringLiteral("<none>")), expected);
}

void UpdateRulesTest::valueIsCutToItsByteLimit() {
    // 1,500 two-byte characters: 3,000 bytes, cut at 1,023 whole characters (2,046 bytes).
    const QString longValue(1500, QChar(0x4E2D));
    GbkIniFile ini;
    // The leading one-byte 'x' puts every two-byte character at an odd offset. A byte cut
    // therefore has to drop a half character to keep whole characters: 1 + 1023 × 2 = 2,047 bytes.
    ini.parse(gbk(QStringLiteral("[a]\nk=") + QLatin1Char('x') + longValue + QLatin1Char('\n')));
    const QString value = ini.value(QStringLiteral("a"), QStringLiteral("k"));
    QCOMPARE(gbk(value).size(), 2047);
    QCOMPARE(value, QLatin1Char('x') + longValue.left(1023));
}

void UpdateRulesTest::garbageReadsAsEmptyOrReplacement() {
    QByteArray garbage;
    // A fixed formula makes the bytes the same on every run; whatever they decode to, no
    // filenumber key under [file] may come out of them.
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 7919 + 13) % 256);
    GbkIniFile ini;
    ini.parse(garbage);
    QCOMPARE(ini.value(QStringLiteral("file"), QStringLiteral("filenumber"), QStringLiteral("0")),
             QStringLiteral("0"));
}

void UpdateRulesTest::writesBackInPlaceAsGbk() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bdchange.ini"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(gbk(QStringLiteral("; 本地记录\r\n[currensys]\r\n更新服务器=http://旧/\r\n"
                                     "其他=保留\r\n\r\n[其它节]\r\n键=值\r\n")));
    }
    // The constructor loads and parses the file, which the later setValue calls edit in memory
    // until save.
    GbkIniFile ini(file);
    ini.setValue(QStringLiteral("currensys"), QStringLiteral("更新服务器"),
                 QStringLiteral("http://新/"));
    ini.setValue(QStringLiteral("currensys"), QStringLiteral("更新时间"), QStringLiteral("第二版"));
    ini.setValue(QStringLiteral("新节"), QStringLiteral("键"), QStringLiteral("新值"));
    QVERIFY(ini.save(file));

    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // The expected text shows the write-back rules. The leading comment and the blank line are
    // kept, and a changed key stays where it was. A new key in an existing section goes after that
    // section's last key, before the blank line. A new section is appended at the end.
    QCOMPARE(fromGbk(in.readAll()),
             QStringLiteral("; 本地记录\r\n[currensys]\r\n更新服务器=http://新/\r\n其他=保留\r\n"
                            "更新时间=第二版\r\n\r\n[其它节]\r\n键=值\r\n[新节]\r\n键=新值\r\n"));
    // Reading the saved file again proves that the written bytes parse back to the same value.
    const GbkIniFile again(file);
    QCOMPARE(again.value(QStringLiteral("currensys"), QStringLiteral("更新时间")),
             QStringLiteral("第二版"));
}

void UpdateRulesTest::names_data() {
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("local");
    QTest::newRow("extension kept") << "a.exe"
                                    << "a.rar"
                                    << "a.exe";
    QTest::newRow("layout") << "report.frf"
                            << "report.rar"
                            << "report.frf";
    // The local name keeps at most three characters of the extension.
    QTest::newRow("long extension cut") << "readme.html"
                                        << "readme.rar"
                                        << "readme.htm";
    // Only the first dot counts: the server name is the part before it plus .rar, and the local
    // extension is the text up to the next dot.
    QTest::newRow("two extensions") << "a.tar.gz"
                                    << "a.rar"
                                    << "a.tar";
    QTest::newRow("Chinese name") << "说明.txt"
                                  << "说明.rar"
                                  << "说明.txt";
    // A name without a dot just gets .rar appended for the server.
    QTest::newRow("no extension") << "merchdesk"
                                  << "merchdesk.rar"
                                  << "merchdesk";
}

void UpdateRulesTest::names() {
    QFETCH(QString, listed);
    QFETCH(QString, server);
    QFETCH(QString, local);
    QCOMPARE(update_names::serverName(listed), server);
    QCOMPARE(update_names::localName(listed), local);
}

// Only a bare single name passes. An empty or dot-only name, '..' anywhere, a separator of either
// kind, a drive prefix, or a control character each makes it unsafe.
void UpdateRulesTest::safeNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "merchdesk" << true;
    QTest::newRow("Chinese") << "说明.txt" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("parent") << "../evil.exe" << false;
    // '..' is refused even inside a name, not only as a path part.
    QTest::newRow("dots inside") << "a..b" << false;
    QTest::newRow("absolute") << "/tmp/evil" << false;
    QTest::newRow("subfolder") << "data/SMDT.db" << false;
    QTest::newRow("backslash") << "..\\evil.exe" << false;
    QTest::newRow("drive") << "C:evil.exe" << false;
    QTest::newRow("control character") << "a\nb" << false;
}

void UpdateRulesTest::safeNames() {
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(update_names::isSafeLocalName(name), safe);
}

// How many statements the engines see in a text of one key.
void UpdateRulesTest::statementCount_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("count");
    QTest::newRow("one") << "insert into t values (1)" << 1;
    QTest::newRow("one with its semicolon") << "insert into t values (1) ;  " << 1;
    QTest::newRow("two") << "insert into t values (1);insert into t values (2)" << 2;
    // Pieces holding only blanks or nothing are not counted, so leading, trailing and doubled
    // semicolons add nothing.
    QTest::newRow("empty pieces do not count") << ";; select 1 ;;" << 1;
    QTest::newRow("in a string") << "insert into t values ('a;b')" << 1;
    // '' inside a string is an escaped quote, so the string runs on past the ';', and only the
    // later ';' splits: 2.
    QTest::newRow("doubled quote") << "insert into t values ('it''s;'); select 2" << 2;
    QTest::newRow("quoted name") << "select \"a;b\" from t" << 1;
    QTest::newRow("bracketed name") << "select [a;b] from t" << 1;
    // A -- comment runs to the end of the line and hides the second select.
    QTest::newRow("line comment") << "select 1 -- ; select 2" << 1;
    QTest::newRow("block comment") << "select 1 /* ; */ ; /* x */" << 1;
    QTest::newRow("nested block comment") << "select 1 /* /* ; */ ; */; select 2" << 2;
    // In a plain string a backslash is an ordinary character, so the quote after it ends the
    // string and the ';' splits: 2.
    QTest::newRow("backslash in a plain string") << "select 'a\\'; select 2" << 2;
    // In an E'' string \' is an escaped quote, so the string ends after "a';", and the later ';'
    // splits: 2.
    QTest::newRow("escape string") << "select E'a\\';' ; select 2" << 2;
    // The same escape rule keeps "; b" inside the E'' string: 1.
    QTest::newRow("escape string, one") << "select E'a\\'; b'" << 1;
    // The tag $x$ opens a dollar quote that hides every ';' until the matching $x$.
    QTest::newRow("dollar quote") << "do $x$ begin; end $x$" << 1;
    // $$ is a dollar quote with an empty tag, so ";" inside it is hidden, and the next ';' splits:
    // 2.
    QTest::newRow("empty dollar tag") << "select $$;$$; select 2" << 2;
    // A '$' that continues an identifier starts no quote, so the ';' after "a$b$" splits.
    QTest::newRow("dollar in a name is no quote") << "select a$b$ from t; select 2" << 2;
    // An unterminated string swallows the rest of the text and counts as one statement rather than
    // failing.
    QTest::newRow("unterminated string") << "select ';" << 1;
}

void UpdateRulesTest::statementCount() {
    QFETCH(QString, sql);
    QFETCH(int, count);
    QCOMPARE(update_manifest::statementCount(sql), count);
}

// An update must be newer than both what bdchange.ini records and the release the program was
// built as; a folder without a record (0) still refuses one older than its program.
void UpdateRulesTest::serialFloor_data() {
    QTest::addColumn<QString>("offered");
    QTest::addColumn<qint64>("recorded");
    QTest::addColumn<qint64>("built");
    QTest::addColumn<QString>("refusal"); // empty when accepted
    QTest::newRow("above both") << "8" << qint64(5) << qint64(7) << "";
    // A built serial of 0 sets no floor from the program, so 6 > 5 is enough.
    QTest::newRow("development build") << "6" << qint64(5) << qint64(0) << "";
    QTest::newRow("no record, above the program") << "8" << qint64(0) << qint64(7) << "";
    QTest::newRow("no record, older than the program")
        << "6" << qint64(0) << qint64(7)
        << "更新说明的版本序号 6 不大于已安装的版本序号 7（bdchange.ini 记录的 0，本程序发布时的 "
           "7），可能是旧的更新被重放";
    // Equal is refused too: the offered serial must be strictly greater than the floor.
    QTest::newRow("no record, the program's own release")
        << "7" << qint64(0) << qint64(7)
        << "更新说明的版本序号 7 不大于已安装的版本序号 7（bdchange.ini 记录的 0，本程序发布时的 "
           "7），可能是旧的更新被重放";
    // The floor is the larger of the recorded and built serials, and the refusal quotes both.
    QTest::newRow("above the record, below the program")
        << "6" << qint64(5) << qint64(9)
        << "更新说明的版本序号 6 不大于已安装的版本序号 9（bdchange.ini 记录的 5，本程序发布时的 "
           "9），可能是旧的更新被重放";
    QTest::newRow("above the program, below the record")
        << "6" << qint64(9) << qint64(5)
        << "更新说明的版本序号 6 不大于已安装的版本序号 9（bdchange.ini 记录的 9，本程序发布时的 "
           "5），可能是旧的更新被重放";
    // A serial that is not a whole integer is refused before any comparison.
    QTest::newRow("not a number") << "6a" << qint64(0) << qint64(0)
                                  << "更新说明中的版本序号“6a”不是整数";
}

void UpdateRulesTest::serialFloor() {
    QFETCH(QString, offered);
    QFETCH(qint64, recorded);
    QFETCH(qint64, built);
    QFETCH(QString, refusal);
    GbkIniFile change;
    // The header carries only the keys checkHeader reads. The digest is 64 hex characters, and the
    // expiry lies after the fixed today of 2027-01-01 passed below.
    change.parse(gbk(QStringLiteral("[currensys]\r\n版本序号=%1\r\n有效期至=2027-01-31\r\n"
                                    "清单摘要=%2\r\n")
                         .arg(offered, QString(64, QLatin1Char('a')))));
    update_manifest::Header header;
    QCOMPARE(update_manifest::checkHeader(change, recorded, built, QDate(2027, 1, 1), &header),
             refusal);
    // header.serial is checked only when the header was accepted.
    if (refusal.isEmpty())
        QCOMPARE(header.serial, offered.toLongLong());
}

QTEST_GUILESS_MAIN(UpdateRulesTest)
#include "update_rules_test.moc"
