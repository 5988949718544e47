#pragma once
// The process's environment variables.
#include <string>

// The value of the variable Name; "" when it is unset.
std::string EnvValue(const char* Name);
