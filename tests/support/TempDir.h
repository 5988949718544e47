#pragma once
// A fresh temporary folder for one test (mkdtemp under $TMPDIR or /tmp), removed with
// everything in it when the object goes, read-only files and folders included.
#include <string>
#include <vector>

class TTempDir {
public:
  TTempDir();  // raises std::runtime_error when no folder can be made
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::string& Path() const { return Path_; }  // absolute, no trailing "/"
  // Path() + "/" + Relative.
  std::string File(const std::string& Relative) const;
  // Writes Content to Relative (parent folders made as needed); the answer is the full path.
  std::string Write(const std::string& Relative, const std::string& Content) const;
  // The whole content of Relative; raises std::runtime_error when it cannot be read.
  std::string Read(const std::string& Relative) const;
  // Makes the folder Relative and its parents; the answer is the full path.
  std::string MakeDir(const std::string& Relative) const;

private:
  std::string Path_;
};

// Whole-file helpers for any path; both raise std::runtime_error on failure.
void WriteWholeFile(const std::string& Path, const std::string& Content);
std::string ReadWholeFile(const std::string& Path);
// Removes a file or a folder tree, never following symbolic links, restoring the
// permissions it needs on the way. True when nothing is left.
bool RemoveTree(const std::string& Path);
// The names in Folder, "." and ".." left out, sorted; none when it cannot be read.
std::vector<std::string> Names(const std::string& Folder);
