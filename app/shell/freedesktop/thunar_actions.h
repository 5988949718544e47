#pragma once
// Thunar keeps all its custom actions in one file ($XDG_CONFIG_HOME/Thunar/uca.xml). These
// add, replace and remove one <action>, found by its <unique-id>, and keep everything
// else of the file as it was (other actions, comments, unknown elements).
#include <optional>
#include <string>

struct TThunarAction {
  std::string UniqueId;
  std::string Name;
  std::string Icon;
  std::string Command;   // %F: the chosen files
  std::string Patterns;  // file name patterns, ';' between them
};

// The document with every action of Action.UniqueId replaced by Action (appended when
// there was none), or with them removed when Action has no value. No value when Document
// is not a Thunar actions file (not well-formed XML, or its root is not <actions>); an
// empty Document is an empty actions file.
std::optional<std::string> EditThunarActions(const std::string& Document, const std::string& UniqueId,
                                             const std::optional<TThunarAction>& Action);

// The file under the user's configuration folder. Writing keeps its permissions and
// replaces it at once (temporary file, rename): Thunar never reads half of it.
std::string ThunarActionsPath();
// The file Thunar reads while the user has none: Thunar/uca.xml of the first folder of
// $XDG_CONFIG_DIRS (default /etc/xdg; relative folders ignored) that has one; "" when
// none has. A new user's file starts as a copy of it, as Thunar's own first save does.
std::string SystemThunarActionsPath();
// Raises ERegistryException "Failed to set data for ''" when the user's file is not a
// Thunar actions file or cannot be written (a system file Thunar cannot read either is
// not copied).
void WriteThunarAction(const TThunarAction& Action);
// Nothing when the action is not there or the file cannot be read or written.
void RemoveThunarAction(const std::string& UniqueId);
