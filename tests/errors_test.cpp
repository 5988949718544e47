#include <gtest/gtest.h>
#include "archive/ZCExcept.h"

TEST(Errors, NamedSourcePrefixesText) {
  TComponent Cask(nullptr);
  Cask.Name = "ZipCask1";
  EZCException E(12, &Cask, {std::string("P")});
  EXPECT_EQ(E.Message, "ZipCask1: File \"P\" not found - Native error: 00012");
  EXPECT_EQ(E.ErrorCode, 6);
  EXPECT_EQ(E.NativeError, 12);
}
