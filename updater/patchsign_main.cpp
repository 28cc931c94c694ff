/*
 * Command-line tool for the publisher: keygen writes a key pair and sign signs a publication
 * folder, each taking exactly two further arguments. The work is done by the publish functions;
 * failures print their message to stderr and exit 1, and a wrong command or argument count prints
 * the usage text and exits 2.
 */
#include "updater/publish.h"
#include "updater/update_signature.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void print(FILE* stream, const QString& text) {
    // Text goes out in the local 8-bit encoding, so Chinese messages follow the console's code
    // page.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

int usage() {
    print(stderr, QStringLiteral(
                      "usage: patchsign keygen <secret-key-file> <public-key-file>\n"
                      "       patchsign sign <secret-key-file> <folder>\n"
                      "keygen makes the publisher's key pair; build patchrunner with\n"
                      "-DMERCHDESK_RELEASE_KEYS=<public-key-file> to make it trust the key.\n"
                      "sign writes the sizes and hashes of every listed file, the next 版本序号\n"
                      "and the signature change.sig into a folder holding change.rar,\n"
                      "dataupdate.rar and the <base>.rar files. Build the programs it publishes\n"
                      "with -DMERCHDESK_RELEASE_SERIAL=<that 版本序号>: one more than the\n"
                      "folder's change.rar holds before signing, 1 for a new folder."));
    return 2;
}

} // namespace

// The publisher's tool: makes the key pair and signs a publication folder.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // mid(1) drops the program's own path.
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 3)
        return usage();
    QString error;
    if (args.at(0) == QStringLiteral("keygen")) {
        if (!publish::writeKeyPair(args.at(1), args.at(2), &error)) {
            print(stderr, error);
            return 1;
        }
        print(stdout, QStringLiteral("已生成密钥：私钥 %1（请离线保存），公钥 %2")
                          .arg(args.at(1), args.at(2)));
        return 0;
    }
    if (args.at(0) == QStringLiteral("sign")) {
        const QByteArray key = publish::readSecretKey(args.at(1), &error);
        QString summary;
        // Short-circuiting skips signFolder when readSecretKey returns an empty key, whose error
        // message is then printed.
        if (key.isEmpty() || !publish::signFolder(key, args.at(2), &summary, &error)) {
            print(stderr, error);
            return 1;
        }
        print(stdout, summary);
        // Prints the public key derived from the secret key, so it can be compared with the public
        // key file built into patchrunner.
        print(stdout,
              QStringLiteral("已签名，公钥 %1")
                  .arg(QString::fromLatin1(update_signature::encode(publish::publicKeyOf(key)))));
        return 0;
    }
    return usage();
}
