// What a path page item carries: its marker, its graphic attributes and its paths.
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "vellora/CRvUnknown.h"
#include "vellora/IItemGraphicAttributes.h"
#include "vellora/IPathGeometry.h"
#include "vellora/IPathItemMarker.h"
#include "vlhost/HostImplementation.h"

namespace {

// Holds the data of a path page item: a bare marker interface, the stroke weight with two
// arrowhead classes, and the list of paths with their points. The attributes and the paths are
// stored with the item, and their setters call PreDirty before changing a field. Path and point
// indices are checked on the way in, so a bad one gives an empty answer or kFalse. Reading goes
// through the same member functions as writing, but cleans values and drops incomplete paths.
constexpr ImplementationID kPathItemMarkerImpl{0xf1206};
constexpr ImplementationID kItemGraphicAttributesImpl{0xf1207};
constexpr ImplementationID kPathGeometryImpl{0xf1208};

// A new item's stroke.
constexpr RvReal kDefaultStrokeWeight = 1.0;

class PathItemMarker : public CRvUnknown<IPathItemMarker> {
 public:
  using CRvUnknown::CRvUnknown;
};
VL_HOST_IMPLEMENTATION(PathItemMarker, kPathItemMarkerImpl);

// A negative, infinite or NaN weight becomes kNoStrokeWeight; zero is a valid weight and stays.
// Both the setter and the reader pass through here, so the field does not depend on where a value
// came from.
RvReal SaneStrokeWeight(RvReal weight) { return std::isfinite(weight) && weight >= 0.0 ? weight : kNoStrokeWeight; }

class ItemGraphicAttributes : public CRvUnknown<IItemGraphicAttributes> {
 public:
  using CRvUnknown::CRvUnknown;

  RvReal GetStrokeWeight() const override { return fStrokeWeight; }
  void SetStrokeWeight(RvReal weight) override { Change(fStrokeWeight, SaneStrokeWeight(weight)); }
  ClassID GetStartArrowhead() const override { return fStart; }
  void SetStartArrowhead(ClassID arrowhead) override { Change(fStart, arrowhead); }
  ClassID GetEndArrowhead() const override { return fEnd; }
  void SetEndArrowhead(ClassID arrowhead) override { Change(fEnd, arrowhead); }

  // Stored: the stroke weight, the start and the end arrowhead class.
  void ReadWrite(IRvStream* stream, ImplementationID) {
    stream->XferRealNumber(fStrokeWeight);
    stream->XferID(fStart);
    stream->XferID(fEnd);
    // A stored weight bypasses the setter, so it is cleaned here as well.
    if (stream->IsReading()) fStrokeWeight = SaneStrokeWeight(fStrokeWeight);
  }

 private:
  template <class T>
  void Change(T& field, T value) {
    // Setting the value already held does not mark the item as changed.
    if (field == value) return;
    PreDirty();
    field = value;
  }

  RvReal fStrokeWeight = kDefaultStrokeWeight;
  ClassID fStart = kInvalidClass;
  ClassID fEnd = kInvalidClass;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(ItemGraphicAttributes, kItemGraphicAttributesImpl);

struct Path {
  bool16 closed = kFalse;
  std::vector<RvPathPoint> points;
};

// The points' reals in one transfer: a path has many, and a stream moves them at once.
void XferPoints(IRvStream* stream, std::vector<RvPathPoint>& points) {
  // The cast below treats the points as one run of doubles, which holds just as long as a point
  // has no padding and is stored in the size it has in memory. A field added to RvPathPoint has to
  // keep this true.
  static_assert(sizeof(RvPathPoint) == RvPathPoint::kStoredSize && std::is_trivially_copyable_v<RvPathPoint>);
  constexpr std::size_t kReals = RvPathPoint::kStoredSize / sizeof(double);
  if (points.empty()) return;
  // The transfer takes its number of reals as an int32. A path with too many for that goes point
  // by point, in place of a count that would overflow.
  if (points.size() > std::numeric_limits<int32>::max() / kReals) {
    for (RvPathPoint& point : points) point.ReadWrite(stream);
    return;
  }
  stream->XferReals(reinterpret_cast<double*>(points.data()), static_cast<int32>(points.size() * kReals));
}

// Paths are addressed by their position in the vector, points by their position in the path.
class PathGeometry : public CRvUnknown<IPathGeometry> {
 public:
  using CRvUnknown::CRvUnknown;

  int32 GetNumPaths() const override { return static_cast<int32>(fPaths.size()); }
  int32 GetNumPoints(int32 path) const override {
    const Path* p = At(path);
    return p ? static_cast<int32>(p->points.size()) : 0;
  }
  RvPathPoint GetNthPoint(int32 path, int32 point) const override {
    const Path* p = At(path);
    // A bad index gives a default point, which looks like a real one; callers who need to tell
    // them apart check GetNumPoints first.
    if (!p || point < 0 || point >= static_cast<int32>(p->points.size())) return {};
    return p->points[static_cast<std::size_t>(point)];
  }
  bool16 TakesEndDecorations(int32 path) const override {
    const Path* p = At(path);
    // Open paths have ends to decorate. A path that does not exist answers kFalse here and in
    // IsPathClosed, so the two are not opposites for a bad index.
    return p && !p->closed ? kTrue : kFalse;
  }
  bool16 IsPathClosed(int32 path) const override {
    const Path* p = At(path);
    return p && p->closed ? kTrue : kFalse;
  }

  bool16 ReplacePoint(int32 path, int32 point, const RvPathPoint& value) override {
    const Path* p = At(path);
    if (!p || point < 0 || point >= static_cast<int32>(p->points.size())) return kFalse;
    PreDirty();
    // At() gives a const path, so the checked indices are used again on the member. PreDirty comes
    // after the checks, leaving the item unmarked when the call is refused.
    fPaths[static_cast<std::size_t>(path)].points[static_cast<std::size_t>(point)] = value;
    return kTrue;
  }
  int32 AddPath(const Q7Vector<RvPathPoint>& points, bool16 closed) override {
    PreDirty();
    fPaths.push_back({closed ? kTrue : kFalse, {points.begin(), points.end()}});
    // The new path goes last, so its index is the count less one: the third path answers 2.
    return GetNumPaths() - 1;
  }
  bool16 SetPathClosed(int32 path, bool16 closed) override {
    if (!At(path)) return kFalse;
    PreDirty();
    fPaths[static_cast<std::size_t>(path)].closed = closed ? kTrue : kFalse;
    return kTrue;
  }
  bool16 RemovePath(int32 path) override {
    if (!At(path)) return kFalse;
    PreDirty();
    // Later paths move down by one: after removing path 1 of four, the old path 2 is path 1.
    // Indices held by a caller are stale from here on.
    fPaths.erase(fPaths.begin() + path);
    return kTrue;
  }

  // Stored: a count of paths, each its closed flag, a count of points and the points.
  // Every count is bounded by the bytes that remain; a damaged stream keeps the paths
  // read whole before the damage.
  void ReadWrite(IRvStream* stream, ImplementationID) {
    if (stream->IsReading()) return Read(stream);
    int32 count = GetNumPaths();
    stream->XferCount(count, kPathHeaderSize);
    for (Path& path : fPaths) {
      stream->XferBool(path.closed);
      int32 points = static_cast<int32>(path.points.size());
      stream->XferCount(points, RvPathPoint::kStoredSize);
      XferPoints(stream, path.points);
    }
  }

 private:
  // The least a stored path takes, its closed flag and its point count, 6 bytes in all. XferCount
  // needs it to bound the number of paths: 60 bytes left cannot hold more than 10.
  static constexpr int32 kPathHeaderSize = 2 + 4;

  const Path* At(int32 path) const {
    if (path < 0 || path >= GetNumPaths()) return nullptr;
    return &fPaths[static_cast<std::size_t>(path)];
  }

  // The old paths go first, so after an error the list holds the whole paths just read and none
  // from before.
  void Read(IRvStream* stream) {
    fPaths.clear();
    int32 count = 0;
    stream->XferCount(count, kPathHeaderSize);
    for (int32 n = 0; n < count && stream->GetError() == kStreamOK; ++n) {
      Path path;
      stream->XferBool(path.closed);
      // Brings whatever the stream held down to kTrue or kFalse.
      path.closed = path.closed ? kTrue : kFalse;
      int32 points = 0;
      stream->XferCount(points, RvPathPoint::kStoredSize);
      path.points.resize(static_cast<std::size_t>(points));
      XferPoints(stream, path.points);
      // A path is added after its points have come through without error. One with no points is
      // complete and is kept.
      if (stream->GetError() == kStreamOK) fPaths.push_back(std::move(path));
    }
  }

  std::vector<Path> fPaths;
};
VL_HOST_PERSISTENT_IMPLEMENTATION(PathGeometry, kPathGeometryImpl);

}  // namespace
