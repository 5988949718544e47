#include "app/shell/freedesktop/entry_paths.h"

#include <QStandardPaths>

std::string DataHome() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString();
}

std::string ShellVerbFileStem(const std::string& Extension, const std::string& Verb) {
  auto Encode = [](const std::string& Text) {
    static const char Hex[] = "0123456789ABCDEF";
    std::string Out;
    for (const unsigned char C : Text) {
      if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9')) {
        Out += static_cast<char>(C);
      } else {
        Out += '_';
        Out += Hex[C >> 4];
        Out += Hex[C & 15];
      }
    }
    return Out;
  };
  return "quillet-" + Encode(Extension) + "-" + Encode(Verb);
}

std::string ShellVerbServiceMenuPath(const std::string& Extension, const std::string& Verb) {
  return DataHome() + "/kio/servicemenus/" + ShellVerbFileStem(Extension, Verb) + ".desktop";
}

std::string ShellVerbNautilusScriptPath(const std::string& Verb) { return DataHome() + "/nautilus/scripts/" + Verb; }

std::string ShellVerbNemoActionPath(const std::string& Extension, const std::string& Verb) {
  return DataHome() + "/nemo/actions/" + ShellVerbFileStem(Extension, Verb) + ".nemo_action";
}

std::string ShellVerbFileManagerActionPath(const std::string& Extension, const std::string& Verb) {
  return DataHome() + "/file-manager/actions/" + ShellVerbFileStem(Extension, Verb) + ".desktop";
}
