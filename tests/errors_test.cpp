#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/ZCExcept.h"

namespace {

// Every NativeError code: the index of its text and the text with the arguments that
// ArgsFor gives (a path "P" for %s, the numbers 7 and -3 for %d).
struct CodeCase {
  int32_t Code;
  int32_t Index;
  const char* Text;
};

const std::vector<CodeCase> CODES = {
    {0, 0, "Unknown error"},
    {1, 1, "Index out of bounds"},
    {2, 1, "Index out of bounds"},
    {3, 1, "Index out of bounds"},
    {4, 1, "Index out of bounds"},
    {5, 2, "Invalid compression mode. Mode must be in [0-9] range"},
    {6, 3, "Unexpected nil pointer"},
    {7, 1, "Index out of bounds"},
    {8, 4, "Invalid size or check sum of file"},
    {9, 5, "File name is blank. Specify appropriate file name"},
    {10, 5, "File name is blank. Specify appropriate file name"},
    {11, 6, "File \"P\" not found"},
    {12, 6, "File \"P\" not found"},
    {13, 7, "Archive is not open"},
    {14, 7, "Archive is not open"},
    {15, 6, "File \"P\" not found"},
    {16, 1, "Index out of bounds"},
    {17, 8, "SFXStub property is not specified"},
    {18, 6, "File \"P\" not found"},
    {19, 9, "Cannot create file \"P\""},
    {20, 10, "Cannot create directory \"P\""},
    {21, 1, "Index out of bounds"},
    {22, 11, "Internal error. Update is not started"},
    {23, 9, "Cannot create file \"P\""},
    {24, 1, "Index out of bounds"},
    {25, 11, "Internal error. Update is not started"},
    {26, 13, "Cannot proceed when update is not ended. Preceding EndUpdate call is required."},
    {27, 14, "Cannot delete file \"P\""},
    {28, 15, "In-memory archive can be created only"},
    {29, 5, "File name is blank. Specify appropriate file name"},
    {30, 6, "File \"P\" not found"},
    {31, 6, "File \"P\" not found"},
    {32, 16, "File is open in read-only mode"},
    {33, 12, "Cannot open file \"P\""},
    {34, 17, "Invalid compressed size, rfs.size = 7, count = -3"},
    {35, 18, "Invalid archive file."},
    {36, 19, "Cannot create output file. Probably file is locked by another process. FileName = 'P'."},
    {37, 20, "Archive is open. You should close it beore performing this operation."},
    {38, 6, "File \"P\" not found"},
    {39, 21, "Unable to create directory"},
    {40, 22, "Cannot find Zip64 directory end record"},
    {41, 23, "Cannot compress file 'P'. Huge files mode is not enabled"},
    {42, 6, "File \"P\" not found"},
};

std::vector<TZCFormatArg> ArgsFor(int32_t Code) {
  if (Code == 34) return {int64_t{7}, int64_t{-3}};
  return {std::string("P")};
}

std::string Suffix(const std::string& Digits) { return " - Native error: " + Digits; }

std::string Padded(int32_t Code) {
  std::string S = std::to_string(Code);
  return std::string(5 - S.size(), '0') + S;
}

TEST(Errors, EveryCodeHasItsTextAndIndex) {
  ASSERT_EQ(CODES.size(), 43u);
  TComponent Named(nullptr);
  Named.Name = "ZipCask1";
  TComponent Unnamed(nullptr);
  for (const CodeCase& C : CODES) {
    SCOPED_TRACE(C.Code);
    const std::string Plain = C.Text + Suffix(Padded(C.Code));
    EZCException NoSource(C.Code, nullptr, ArgsFor(C.Code));
    EXPECT_EQ(NoSource.Message, Plain);
    EXPECT_EQ(NoSource.ErrorCode, C.Index);
    EXPECT_EQ(NoSource.NativeError, C.Code);
    EXPECT_EQ(EZCException(C.Code, &Unnamed, ArgsFor(C.Code)).Message, Plain);
    EZCException WithName(C.Code, &Named, ArgsFor(C.Code));
    EXPECT_EQ(WithName.Message, "ZipCask1: " + Plain);
    EXPECT_EQ(WithName.ErrorCode, C.Index);
    EXPECT_EQ(ZCErrorText(C.Code, &Named, ArgsFor(C.Code)), WithName.Message);
  }
}

// Texts without placeholders read the same from both constructors; the one without
// arguments leaves a placeholder as it stands.
TEST(Errors, ConstructorWithoutArguments) {
  EXPECT_EQ(EZCException(13, nullptr).Message, "Archive is not open" + Suffix("00013"));
  EXPECT_EQ(EZCException(12, nullptr).Message, "File \"%s\" not found" + Suffix("00012"));
  EXPECT_EQ(EZCException(34, nullptr, {int64_t{5}}).Message,
            "Invalid compressed size, rfs.size = 5, count = %d" + Suffix("00034"));
}

TEST(Errors, NamedSourcePrefixesText) {
  TComponent Cask(nullptr);
  Cask.Name = "ZipCask1";
  EZCException E(12, &Cask, {std::string("/home/u/app.jar")});
  EXPECT_EQ(E.Message, "ZipCask1: File \"/home/u/app.jar\" not found - Native error: 00012");
  EXPECT_EQ(E.ErrorCode, 6);
  EXPECT_EQ(E.NativeError, 12);
  Cask.Name = "";
  EXPECT_EQ(EZCException(12, &Cask, {std::string("/home/u/app.jar")}).Message,
            "File \"/home/u/app.jar\" not found - Native error: 00012");
}

TEST(Errors, FixedCases) {
  EXPECT_EQ(EZCException(5, nullptr).Message,
            "Invalid compression mode. Mode must be in [0-9] range - Native error: 00005");
  EXPECT_EQ(EZCException(35, nullptr).Message, "Invalid archive file. - Native error: 00035");
  EXPECT_EQ(EZCException(40, nullptr).Message, "Cannot find Zip64 directory end record - Native error: 00040");
}

// A text placeholder takes the argument whole, percent signs and all.
TEST(Errors, ArgumentsAreNotFormatsThemselves) {
  EXPECT_EQ(EZCException(19, nullptr, {std::string("/tmp/100%s d%d")}).Message,
            "Cannot create file \"/tmp/100%s d%d\" - Native error: 00019");
}

TEST(Errors, CodesOutsideTheTable) {
  struct {
    int32_t Code;
    const char* Digits;
  } const Cases[] = {{43, "00043"}, {999, "00999"}, {99999, "99999"}, {123456, "123456"}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Code);
    EZCException E(C.Code, nullptr, {std::string("P")});
    EXPECT_EQ(E.Message, "Unknown error" + Suffix(C.Digits));
    EXPECT_EQ(E.ErrorCode, 0);
    EXPECT_EQ(E.NativeError, C.Code);
  }
  EXPECT_EQ(EZCException(-1, nullptr).ErrorCode, 0);
  EXPECT_EQ(EZCException(-1, nullptr).NativeError, -1);
}

TEST(Errors, CaughtAsThePlatformException) {
  try {
    throw EZCException(8, nullptr);
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Invalid size or check sum of file - Native error: 00008");
    const auto* Z = dynamic_cast<const EZCException*>(&E);
    ASSERT_NE(Z, nullptr);
    EXPECT_EQ(Z->ErrorCode, 4);
  }
}

}  // namespace
