// IDs and error codes of the documents' scripting: the provider, its boss, and what its
// methods and properties answer.
#pragma once
#include "vellora/IDType.h"

constexpr ClassID kDocumentScriptProviderBoss{0x16350};

constexpr ErrorCode kScriptObjectNotFoundError = 0x770b;
constexpr ErrorCode kDocHasNoFolderError = 0x16339;
constexpr ErrorCode kDocHasNoFileError = 0x1633a;
constexpr ErrorCode kDocEventBusyError = 0x1633b;
constexpr ErrorCode kDocSaveBlockedError = 0x1633c;
// A save that wrote nothing: no file to save to, or a handler that allows no save.
constexpr ErrorCode kDocNotSavedError = 0x1633d;
// A copy the document's file handler cannot write.
constexpr ErrorCode kDocCopyNotSavedError = 0x1633e;
