#include "app/shell/language_store.h"

#include <QSettings>

#include "app/shell/registry_error.h"

namespace {

QSettings LanguageStore() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Brannock", "Quillet"); }

}  // namespace

std::string ReadLanguage() {
  QSettings Store = LanguageStore();
  const QVariant Value = Store.value(kLanguageValue);
  if (!Value.isValid()) return std::string();
  // The INI file has no types, but a list ("a, b"), @ByteArray(...) or @Variant(...) is
  // no plain string.
  if (Value.typeId() != QMetaType::QString) throw InvalidDataType(kLanguageValue);
  return Value.toString().toStdString();
}

void StoreLanguage(const std::string& Value) {
  QSettings Store = LanguageStore();
  Store.setValue(kLanguageValue, QString::fromStdString(Value));
  Store.sync();
  if (Store.status() != QSettings::NoError) throw FailedToSetData(kLanguageValue);
}
