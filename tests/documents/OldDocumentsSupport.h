// Document files shaped like those older versions wrote, and hand edits of saved files:
// the rows of a saved database rewritten through SQLite as a person with a tool would.
#pragma once
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "VelloraDocuments.h"
#include "support/DataWriter.h"
#include "support/SaveInPlace.h"
#include "vellora/GlobalTime.h"
#include "vellora/MemXferBytes.h"
#include "vellora/StreamUtil.h"
#include "vlhost/StoredItems.h"

namespace oldtest {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8>;

constexpr PluginID kQuire{0x16301};
constexpr PluginID kHostCore{0xf0001};
constexpr ImplementationID kDocumentLogImpl{0x1d8};

using quiretest::DataWriter;

// A log as 5.15 wrote it: two entries (app 5.3 and 4.0), 13 seen flags (3 and 7 set).
inline Bytes Log515() {
  DataWriter w;
  w.I32(2);
  w.I16(7).I16(0).I16(10).I16(4).I16(0x100).I16(5).I16(3).I16(333).Time(1000);
  w.I16(3).I16(1).I16(6).I16(1).I16(0x101).I16(4).I16(0).I16(12).Time(2000);
  w.I32(13);
  for (int i = 0; i < 13; ++i) w.Flag(i == 3 || i == 7);
  return w.Take();
}

// A saved document file opened with SQLite for hand edits.
class FileEdit {
 public:
  explicit FileEdit(const fs::path& path) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &fDb), SQLITE_OK);
  }
  ~FileEdit() { sqlite3_close(fDb); }
  FileEdit(const FileEdit&) = delete;
  FileEdit& operator=(const FileEdit&) = delete;

  void Exec(const std::string& sql) {
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(fDb, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << sql;
    sqlite3_free(error);
  }
  std::optional<Bytes> Row(uint32 uid) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(fDb, "SELECT data FROM objects WHERE uid = ?", -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, uid);
    std::optional<Bytes> row;
    if (sqlite3_step(st) == SQLITE_ROW) {
      const auto* data = static_cast<const uint8*>(sqlite3_column_blob(st, 0));
      row = Bytes(data, data + sqlite3_column_bytes(st, 0));
    }
    sqlite3_finalize(st);
    return row;
  }
  void SetRow(uint32 uid, const Bytes& data) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(fDb, "UPDATE objects SET data = ? WHERE uid = ?", -1, &st, nullptr);
    sqlite3_bind_blob(st, 1, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, uid);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
  }
  // The UIDs of the rows of a class, in UID order.
  std::vector<uint32> RowsOf(ClassID cls) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(fDb, "SELECT uid FROM objects WHERE class = ? ORDER BY uid", -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, cls.Get());
    std::vector<uint32> uids;
    while (sqlite3_step(st) == SQLITE_ROW) uids.push_back(static_cast<uint32>(sqlite3_column_int64(st, 0)));
    sqlite3_finalize(st);
    return uids;
  }
  // The row with one implementation's item body replaced (added when the row has none).
  void ReplaceItem(uint32 uid, ImplementationID impl, const Bytes& body) {
    const std::optional<Bytes> row = Row(uid);
    ASSERT_TRUE(row);
    std::vector<vlhost::StoredItem> items;
    std::string error;
    ASSERT_TRUE(vlhost::ParseStoredItems(*row, kFalse, items, error)) << error;
    MemXferBytes buffer;
    {
      InterfacePtr<IRvStream> out(StreamUtil::CreateMemoryStreamWrite(&buffer));
      vlhost::StoredItemWriter writer(out.get());
      writer.BeginClass(items.front().GetClassID());
      bool replaced = false;
      for (const vlhost::StoredItem& item : items) {
        if (item.depth != 1 || item.IsClass()) continue;
        const bool mine = item.GetImplementationID() == impl;
        std::span<const uint8> old(row->data() + item.bodyOffset, static_cast<size_t>(item.length));
        writer.WriteImplementation(item.GetImplementationID(), mine ? std::span<const uint8>(body) : old);
        replaced = replaced || mine;
      }
      if (!replaced) writer.WriteImplementation(impl, body);
      writer.EndClass();
      out->Flush();
    }
    SetRow(uid, buffer.GetData());
  }

 private:
  sqlite3* fDb = nullptr;
};

}  // namespace oldtest
