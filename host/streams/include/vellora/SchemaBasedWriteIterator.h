// The write iterator paired with schema-based read iterators. Those hand on an
// implementation's data, already in its newest schema, as one item with ID 0; this writes
// that data as it comes, with no item headers, as the implementation's own data.
#pragma once
#include "vellora/DataBlobIterator.h"

class VL_API SchemaBasedWriteIterator : public DataBlobIterator {
 public:
  explicit SchemaBasedWriteIterator(IRvStream* stream) : DataBlobIterator(nullptr, stream) {}
};
