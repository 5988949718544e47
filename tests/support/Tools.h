#pragma once
// The machine's tools that some tests compare against (python3, jar, zip, unzip). The
// set-up installs them, so a missing one fails the test with its name: a skipped
// comparison would pass unseen on a machine without them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// The full path of Name on PATH, or "" when there is none.
std::string FindTool(const std::string& Name);

// Success when every named tool is on PATH; otherwise a failure that names the missing
// ones. Use: ASSERT_TRUE(ToolsPresent({"jar", "zip"}));
::testing::AssertionResult ToolsPresent(std::initializer_list<const char*> Names);
