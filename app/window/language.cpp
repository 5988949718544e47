#include "app/language.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>

#include <utility>
#include <vector>

#include "app/about_links.h"
#include "app/interface_texts.h"
#include "app/main_window.h"
#include "app/registry_error.h"

namespace {

QSettings LanguageStore() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Brannock", "Quillet"); }

// Sets the caption of any element of the window: menu titles, menu items, buttons and
// check boxes, group boxes, labels and status bars, and the pages' tabs.
void SetCaption(TForm1& Form, QObject* Element, const char* Text) {
  const QString Caption = QString::fromUtf8(Text);
  if (auto* Menu = qobject_cast<QMenu*>(Element)) {
    Menu->setTitle(Caption);
  } else if (auto* Action = qobject_cast<QAction*>(Element)) {
    Action->setText(Caption);
  } else if (auto* Button = qobject_cast<QAbstractButton*>(Element)) {
    Button->setText(Caption);
  } else if (auto* Group = qobject_cast<QGroupBox*>(Element)) {
    Group->setTitle(Caption);
  } else if (auto* Label = qobject_cast<QLabel*>(Element)) {
    Label->setText(Caption);
  } else if (auto* Page = qobject_cast<QWidget*>(Element)) {
    Form.PageControl1->setTabText(Form.PageControl1->indexOf(Page), Caption);
  }
}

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

bool SelectsEnglish(const std::string& Stored) { return Stored == kEnglish; }

void SetEnglishTexts() {
  AboutText = EnglishAboutText();
  FoundPrefix = "Found ";
  DoneText = "Ok :)";
  ListingText = "Generating JAR List...";
  ErrorText = "Error Creating JAD";
  VerbName = "Create JAD";
}

void ApplyEnglish(TForm1& Form) {
  // JAR1, OnLine1, the home and Java items, the window's caption, the dialogs' texts and
  // "File exists " are the same in both languages.
  const std::vector<std::pair<QObject*, const char*>> Captions = {
      {Form.N1, "File"},
      {Form.jad2, "Folder -> JAD"},
      {Form.N2, "Exit"},
      {Form.N6, "Preferences"},
      {Form.N7, "Enable Explorer Context Menu"},
      {Form.N8, "Disable Explorer Context Menu"},
      {Form.N10, "Language"},
      {Form.N11, "Russian"},
      {Form.N12, "English"},
      {Form.N3, "Help"},
      {Form.N4, "About"},
      {Form.ForumSiteItem, ""},  // a blank entry that still opens the forum
      {Form.TabSheet1, "File"},
      {Form.GroupBox1, "Single JAR File"},
      {Form.Label2, "File"},
      {Form.CheckBox3, "Replace Existing JAD"},
      {Form.Button3, "Create JAD"},
      {Form.Button4, "Open..."},
      {Form.StatusBar2, "Select Jar File..."},
      {Form.TabSheet2, "Folder"},
      {Form.GroupBox2, "Folder"},
      {Form.Label1, "Folder"},
      {Form.CheckBox1, "Recurse Subdirectories"},
      {Form.CheckBox2, "Replace Existing JAD"},
      {Form.Button1, "Open..."},
      {Form.Button2, "Start"},
      {Form.StatusBar1, "Choose folder..."},
  };
  for (const auto& [Element, Text] : Captions) SetCaption(Form, Element, Text);
  SetEnglishTexts();
}

void LanguageStep(TForm1& Form) {
  if (SelectsEnglish(ReadLanguage())) ApplyEnglish(Form);
}
