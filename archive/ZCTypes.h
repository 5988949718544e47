#pragma once
// Enumerations and event types of the archive component.
#include <cstdint>
#include <functional>
#include <string>

class TComponent;

enum TZCCompressionLevel { clNone, clFastest, clNormal, clMax };
enum TZCProcessOperation { poAdd, poMove, poDelete, poUpdate, poExtract, poTest, poRename, poChangeAttr, poChangeComment };
enum TZCProgressPhase { ppStart, ppProcess, ppEnd };
enum TZCAction { fxaRetry, fxaIgnore, fxaAbort };
enum TZCOverwriteMode { omPrompt, omAlways, omNever, omIfNewer, omIfOlder };
enum TZCFileShareMode { smShareCompat, smShareExclusive, smShareDenyWrite, smShareDenyRead, smShareDenyNone };
enum TZCStorePathMode { spNoPath, spRelativePath, spFullPath };
enum TZCVolumeSize { vsAutoDetect, vsCustom, vs1_44MB, vs600MB };

using TNotifyEvent = std::function<void(TComponent* Sender)>;
using TZCProgressEvent = std::function<void(TComponent* Sender, double Progress, TZCProcessOperation Operation,
                                            TZCProgressPhase ProgressPhase, bool& Cancel)>;
using TZCFileProgressEvent = std::function<void(TComponent* Sender, const std::string& FileName, double Progress,
                                                TZCProcessOperation Operation, TZCProgressPhase ProgressPhase, bool& Cancel)>;
using TZCConfirmOverwriteEvent = std::function<void(TComponent* Sender, const std::string& SourceFileName,
                                                    std::string& DestFileName, bool& Confirm)>;
using TZCConfirmProcessFileEvent = std::function<void(TComponent* Sender, const std::string& FileName,
                                                      TZCProcessOperation Operation, bool& Confirm)>;
using TZCOnPasswordEvent = std::function<void(TComponent* Sender, const std::string& FileName,
                                              std::string& NewPassword, bool& SkipFile)>;
using TZCProcessFileFailureEvent = std::function<void(TComponent* Sender, const std::string& FileName,
                                                      TZCProcessOperation Operation, int32_t NativeError, int32_t ErrorCode,
                                                      const std::string& ErrorMessage, TZCAction& Action)>;
