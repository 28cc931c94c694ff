#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// Publishing an update: the publisher's key pair, and the signing of a folder that holds a
// whole publication (change.rar, dataupdate.rar and every <base>.rar it lists). What
// patchsign does, as functions that tests call too.
namespace publish {

// Makes a key pair: the secret key file (readable by its owner only) and the public key file,
// each one base64 line. Refuses to overwrite a file that exists.
bool writeKeyPair(const QString& secretKeyFile, const QString& publicKeyFile, QString* error);

// The secret key of a file written by writeKeyPair, or empty with the reason.
QByteArray readSecretKey(const QString& secretKeyFile, QString* error);
// The public key belonging to a secret key.
QByteArray publicKeyOf(const QByteArray& secretKey);

// Signs the publication in the folder: writes the size and SHA-256 of every listed file and of
// the main program into dataupdate.rar, the hash of dataupdate.rar, the next 版本序号 (one more
// than the one change.rar holds, 1 when none) and, when missing, a 有效期至 `validDays` days from
// today into change.rar, and the signature of change.rar into change.sig. Every other line of
// the manifests stays. `summary` receives what was signed; false with the reason when a listed
// file is missing or a manifest is too large, and nothing is written then.
bool signFolder(const QByteArray& secretKey, const QString& folder, QString* summary,
                QString* error, int validDays = 90, const QDate& today = QDate::currentDate());

} // namespace publish
