#include "app/folder_mode/report_columns.h"

#include "app/folder_mode/csv_report.h"
#include "app/jad/visible_text.h"
#include "platform/Exceptions.h"

void AppendCsvFields(std::string& Row, const std::vector<std::string>& Fields) {
  if (Row.size() >= 2 && Row.compare(Row.size() - 2, 2, "\r\n") == 0) Row.resize(Row.size() - 2);
  for (const std::string& F : Fields) Row.append(",").append(CsvField(F));
  Row += "\r\n";
}

void AddHashes(TJarHasher& Hasher, const TFoundJar& Jar, int Folder, TJarRow& Row) {
  TJarHashes Hashes;
  std::string Problem;
  if (Jar.Problem.empty()) {
    try {
      Problem = HashReadProblem(Hasher.HashFile(Folder, Folder >= 0 ? Jar.Name : Jar.Path, Hashes));
    } catch (const Exception& Error) {  // the digest library refused
      Problem = Error.Message;
    }
    if (Problem.empty() && Row.JarBytes >= 0 && Hashes.Bytes != Row.JarBytes) {
      Problem = "the JAR changed while it was read (" + std::to_string(Row.JarBytes) + " bytes, then " +
                std::to_string(Hashes.Bytes) + "): no hashes";
      Hashes = TJarHashes();
    }
  }
  AppendCsvFields(Row.Report, {Hashes.Crc32, Hashes.Md5, Hashes.Sha1});
  Row.Hashes = std::move(Hashes);
  if (!Problem.empty() && Row.State != TJarState::jsFailed) {
    Row.HashFailed = true;
    Row.Problems.push_back(VisibleText(Row.Path) + ": " + Problem);
  }
}
