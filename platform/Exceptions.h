#pragma once
// The platform's exception classes. Messages are byte strings (UTF-8).
#include <exception>
#include <string>

class Exception : public std::exception {
public:
  explicit Exception(std::string message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  std::string Message;
};

class EStreamError : public Exception { using Exception::Exception; };
// "Stream read error": a read that could not get all its bytes.
class EReadError : public EStreamError {
public:
  EReadError() : EStreamError("Stream read error") {}
};
// "Stream write error": a write that could not put all its bytes.
class EWriteError : public EStreamError {
public:
  EWriteError() : EStreamError("Stream write error") {}
};
// "Cannot open file "%s". %s" (path, system reason).
class EFOpenError : public EStreamError { using EStreamError::EStreamError; };
// "Cannot create file "%s". %s" (path, system reason).
class EFCreateError : public EStreamError { using EStreamError::EStreamError; };
// Input/output error with the system's error code (see InOutErrorText).
class EInOutError : public Exception {
public:
  EInOutError(std::string message, int errorCode) : Exception(std::move(message)), ErrorCode(errorCode) {}
  int ErrorCode;
};
class EConvertError : public Exception { using Exception::Exception; };
class EDecompressionError : public Exception { using Exception::Exception; };
