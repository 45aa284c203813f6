// The document error codes, the plug-in IDs and string resources their texts come from,
// and the classes of the plug-in's two error-string services.
#pragma once
#include "vellora/IDType.h"
#include "vellora/Types.h"

// The plug-in ID the document error texts are filed under (an older ID of this plug-in).
constexpr PluginID kQuireLegacyPluginID{0x101};

// String resources: the document error texts (entry = the code's low 8 bits), the
// database part of a document error text (entry = the database's error code), and the
// plug-in's own 0x163xx codes (entry = the code).
constexpr int32 kDocErrorStringsRsrcID = 10800;
constexpr int32 kDBErrorStringsRsrcID = 10900;
constexpr int32 kQuireErrorStringsRsrcID = 3300;

// Document error codes: 0xe00 to 0xeff.
constexpr ErrorCode kFirstDocError = 0xe00;
constexpr ErrorCode kLastDocError = 0xeff;
constexpr ErrorCode kSaveDocFailedError = 0xe02;
constexpr ErrorCode kNewDocFailedError = 0xe03;
constexpr ErrorCode kOpenDocFailedError = 0xe04;
constexpr ErrorCode kNewDocFromFileFailedError = 0xe05;
constexpr ErrorCode kSaveDocError = 0xe06;
constexpr ErrorCode kSaveDocAsError = 0xe07;
constexpr ErrorCode kSaveDocCopyError = 0xe0c;
constexpr ErrorCode kCannotConvertDocumentError = 0xe0d;
constexpr ErrorCode kNoUIFileHandlerError = 0xe0e;
constexpr ErrorCode kOpenDocReportedError = 0xe10;

// Provider classes of the two error-string services (service kErrorStringService).
constexpr ClassID kDocErrorStringServiceBoss{0xf9500};
constexpr ClassID kQuireErrorStringServiceBoss{0xf9501};
