#include "app/shell/freedesktop/entry_file_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

bool WriteFileAtomically(const std::string& Path, const std::string& Content, QFileDevice::Permissions Permissions) {
  const QString Name = QString::fromStdString(Path);
  if (!QDir().mkpath(QFileInfo(Name).absolutePath())) return false;
  QSaveFile File(Name);
  File.setDirectWriteFallback(false);
  return File.open(QIODevice::WriteOnly) &&
         File.write(Content.data(), static_cast<qint64>(Content.size())) == static_cast<qint64>(Content.size()) &&
         File.commit() && QFile::setPermissions(Name, Permissions);
}
