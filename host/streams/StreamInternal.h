// What the host's stream sources share among themselves.
#pragma once
#include <filesystem>
#include <memory>

#include "vellora/IXferBytes.h"

namespace vlhost {

// The target of a seek, clamped only against overflow (-1 below, INT64_MAX above).
int64 StreamSeekTarget(int64 offset, StreamSeek from, int64 position, int64 length);
bool IsStreamSeekOrigin(StreamSeek from);

// A byte store over a file: reading needs the file, writing creates or empties it. Nil
// when the file cannot be opened.
std::unique_ptr<IXferBytes> OpenFileXferBytes(const std::filesystem::path& path, bool write);

}  // namespace vlhost
