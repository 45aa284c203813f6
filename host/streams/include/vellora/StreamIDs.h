// Identifiers of the host's stream classes and implementations, for boss definitions that
// build stream bosses of their own (a memory read stream names the read stream and the
// buffer data implementations).
#pragma once
#include "vellora/IDType.h"

constexpr ImplementationID kReadStreamImpl{0xf0500};
constexpr ImplementationID kWriteStreamImpl{0xf0501};
constexpr ImplementationID kDBWriteStreamImpl{0xf0502};
constexpr ImplementationID kXferBytesAttachmentImpl{0xf0503};
constexpr ImplementationID kStreamBufferDataImpl{0xf0504};
constexpr ImplementationID kStreamObjectDataImpl{0xf0505};

constexpr ClassID kHostMemoryReadStreamBoss{0xf8400};
constexpr ClassID kHostMemoryWriteStreamBoss{0xf8401};
constexpr ClassID kFileReadStreamBoss{0xf8402};
constexpr ClassID kFileWriteStreamBoss{0xf8403};
constexpr ClassID kDBReadStreamBoss{0xf8404};
constexpr ClassID kDBWriteStreamBoss{0xf8405};
// The copying stream of PrivateStreamUtil (plug-ins add their content tracker to it).
constexpr ClassID kDBCopyStreamBoss{0xf8406};
