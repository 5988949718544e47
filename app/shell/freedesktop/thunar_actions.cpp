#include "app/shell/freedesktop/thunar_actions.h"

#include <QFile>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <set>

#include "app/shell/freedesktop/entry_file_write.h"
#include "app/shell/registry_error.h"
#include "platform/Environment.h"
#include "platform/FileStatus.h"

namespace {

constexpr char kEmptyFile[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n</actions>\n";

// The ordinals of the <action> children of <actions> whose <unique-id> is UniqueId; no
// value when the document is not an actions file.
std::optional<std::set<int>> ActionsWithId(const std::string& Document, const QString& UniqueId) {
  QXmlStreamReader Reader(QByteArray::fromStdString(Document));
  std::set<int> Found;
  int Depth = 0, Ordinal = -1;
  bool InAction = false;
  while (!Reader.atEnd()) {
    switch (Reader.readNext()) {
      case QXmlStreamReader::StartElement:
        ++Depth;
        if (Depth == 1 && Reader.name() != u"actions") return std::nullopt;
        if (Depth == 2) {
          InAction = Reader.name() == u"action";
          if (InAction) ++Ordinal;
        }
        if (Depth == 3 && InAction && Reader.name() == u"unique-id") {
          if (Reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed() == UniqueId)
            Found.insert(Ordinal);
          --Depth;  // the reader stands on the element's end now
        }
        break;
      case QXmlStreamReader::EndElement:
        --Depth;
        break;
      default:
        break;
    }
  }
  if (Reader.hasError()) return std::nullopt;
  return Found;
}

void WriteAction(QXmlStreamWriter& Writer, const TThunarAction& Action) {
  // Laid out as Thunar lays out its own.
  Writer.writeStartElement("action");
  const std::pair<const char*, const std::string*> Fields[] = {
      {"icon", &Action.Icon},         {"name", &Action.Name},     {"submenu", nullptr},
      {"unique-id", &Action.UniqueId}, {"command", &Action.Command}, {"description", nullptr},
      {"range", nullptr},              {"patterns", &Action.Patterns},
  };
  for (const auto& [Name, Value] : Fields) {
    Writer.writeCharacters("\n\t");
    Writer.writeTextElement(Name, Value ? QString::fromStdString(*Value) : QString());
  }
  Writer.writeCharacters("\n\t");
  Writer.writeEmptyElement("other-files");
  Writer.writeCharacters("\n");
  Writer.writeEndElement();
}

}  // namespace

std::optional<std::string> EditThunarActions(const std::string& Document, const std::string& UniqueId,
                                             const std::optional<TThunarAction>& Action) {
  const std::string Source = Document.empty() ? std::string(kEmptyFile) : Document;
  const auto Ours = ActionsWithId(Source, QString::fromStdString(UniqueId));
  if (!Ours) return std::nullopt;

  QByteArray Out;
  QXmlStreamWriter Writer(&Out);
  QXmlStreamReader Reader(QByteArray::fromStdString(Source));
  QString Blank;  // white space between children of <actions>, held until we know what follows
  int Depth = 0, Ordinal = -1, SkipDepth = 0;
  while (!Reader.atEnd()) {
    const QXmlStreamReader::TokenType Token = Reader.readNext();
    if (Token == QXmlStreamReader::Invalid) break;
    if (Token == QXmlStreamReader::StartElement) ++Depth;
    const int TokenDepth = Token == QXmlStreamReader::EndElement ? Depth-- : Depth;
    if (SkipDepth) {  // inside one of our old actions
      if (Token == QXmlStreamReader::EndElement && TokenDepth == SkipDepth) SkipDepth = 0;
      continue;
    }
    if (Token == QXmlStreamReader::Characters && Reader.isWhitespace() && Depth == 0) continue;  // written below
    if (Token == QXmlStreamReader::Characters && Reader.isWhitespace() && Depth == 1) {
      Blank += Reader.text();
      continue;
    }
    if (Token == QXmlStreamReader::StartElement && Depth == 2 && Reader.name() == u"action" &&
        Ours->count(++Ordinal)) {
      Blank.clear();  // the old action goes with the blank before it
      SkipDepth = 2;
      continue;
    }
    if (Token == QXmlStreamReader::EndElement && TokenDepth == 1 && Action) {
      // A line break of its own before ours, the file's blank after it: removing ours
      // with the blank before it gives back the file as it was.
      Writer.writeCharacters("\n");
      WriteAction(Writer, *Action);
    }
    if (!Blank.isEmpty()) {
      Writer.writeCharacters(Blank);
      Blank.clear();
    }
    Writer.writeCurrentToken(Reader);
    // The reader keeps no white space outside the root: each line of it on a line of its own.
    if (Depth == 0 && Token != QXmlStreamReader::EndDocument && Token != QXmlStreamReader::EndElement)
      Writer.writeCharacters("\n");
  }
  if (Reader.hasError()) return std::nullopt;
  return Out.toStdString();
}

std::string ThunarActionsPath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() + "/Thunar/uca.xml";
}

std::string SystemThunarActionsPath() {
  std::string Folders = EnvValue("XDG_CONFIG_DIRS");
  if (Folders.empty()) Folders = "/etc/xdg";
  size_t Start = 0;
  while (Start <= Folders.size()) {
    size_t End = Folders.find(':', Start);
    if (End == std::string::npos) End = Folders.size();
    const std::string Folder = Folders.substr(Start, End - Start);
    Start = End + 1;
    if (Folder.empty() || Folder[0] != '/') continue;
    const std::string Path = Folder + "/Thunar/uca.xml";
    if (QFile::exists(QString::fromStdString(Path))) return Path;
  }
  return "";
}

void WriteThunarAction(const TThunarAction& Action) {
  const QString Name = QString::fromStdString(ThunarActionsPath());
  QFile Old(Name);
  const bool Existed = Old.exists();
  std::optional<std::string> Edited;
  if (Existed) {
    if (!Old.open(QIODevice::ReadOnly)) throw FailedToSetData("");
    const std::string Document = Old.readAll().toStdString();
    Old.close();
    Edited = EditThunarActions(Document, Action.UniqueId, Action);
    if (!Edited) throw FailedToSetData("");  // somebody else's file: leave it alone
  } else {
    // A file of ours alone would hide the system's actions ("Open Terminal Here").
    QFile System(QString::fromStdString(SystemThunarActionsPath()));
    if (!System.fileName().isEmpty() && System.open(QIODevice::ReadOnly))
      Edited = EditThunarActions(System.readAll().toStdString(), Action.UniqueId, Action);
    if (!Edited) Edited = EditThunarActions("", Action.UniqueId, Action);
  }
  TFileStatus St;
  const unsigned Permissions = Existed && StatusOf(Name.toStdString(), St) ? St.Mode & 0777 : kEntryFileReadable;
  if (!SaveEntryFile(Name.toStdString(), *Edited, Permissions)) throw FailedToSetData("");
}

void RemoveThunarAction(const std::string& UniqueId) {
  const QString Name = QString::fromStdString(ThunarActionsPath());
  QFile Old(Name);
  if (!Old.open(QIODevice::ReadOnly)) return;
  const std::string Document = Old.readAll().toStdString();
  Old.close();
  const auto Ours = ActionsWithId(Document, QString::fromStdString(UniqueId));
  if (!Ours || Ours->empty()) return;  // not rewritten when there is nothing of ours
  const auto Edited = EditThunarActions(Document, UniqueId, std::nullopt);
  if (!Edited) return;
  TFileStatus St;
  SaveEntryFile(Name.toStdString(), *Edited, StatusOf(Name.toStdString(), St) ? St.Mode & 0777 : kEntryFileReadable);
}
