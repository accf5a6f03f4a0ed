#include "engine/swf/shape_paths.h"

#include <algorithm>

namespace engine::swf {
namespace {

bool byFrom(const DirectedEdge& a, const DirectedEdge& b) {
  return a.from.x != b.from.x ? a.from.x < b.from.x : a.from.y < b.from.y;
}

std::uint32_t makeRef(const RawEdge& e, bool reversed) {
  return e.start << 3 | (e.curve ? edgeref::kCurve : 0) | (reversed ? edgeref::kReversed : 0);
}

DirectedEdge direct(const ShapeScratch& sc, const RawEdge& e, bool reversed) {
  const TwipPoint& a = sc.points[e.start];
  const TwipPoint& b = sc.points[e.start + (e.curve ? 2 : 1)];
  return reversed ? DirectedEdge{b, a, makeRef(e, true)} : DirectedEdge{a, b, makeRef(e, false)};
}

// Stable bucket order of `count` items by key(i) - base, keys below `range`.
template <typename Key>
void bucketOrder(std::size_t count, std::uint32_t range, Key key, ShapeScratch& sc) {
  sc.groupStart.assign(range + 1, 0);
  for (std::size_t i = 0; i < count; ++i) ++sc.groupStart[key(i) + 1];
  for (std::uint32_t k = 0; k < range; ++k) sc.groupStart[k + 1] += sc.groupStart[k];
  sc.order.resize(count);
  std::vector<std::uint32_t>& next = sc.styleOf;
  next.assign(sc.groupStart.begin(), sc.groupStart.end() - 1);
  for (std::size_t i = 0; i < count; ++i) sc.order[next[key(i)]++] = static_cast<std::uint32_t>(i);
}

// Edges as they come, when they already form closed contours one after
// another: the usual case, and no search is needed.
bool chainInOrder(const DirectedEdge* d, std::size_t n, ShapeStore& s) {
  std::size_t mark = s.refs.size();
  TwipPoint origin, at;
  bool open = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!open) {
      origin = d[i].from;
      s.refs.push_back(d[i].ref | edgeref::kNewContour);
      open = true;
    } else if (d[i].from == at) {
      s.refs.push_back(d[i].ref);
    } else {
      s.refs.resize(mark);
      return false;
    }
    at = d[i].to;
    if (at == origin) open = false;
  }
  if (open) s.refs.resize(mark);
  return !open;
}

// Any order: sorted by start point, each contour walks to an unused edge
// starting where the last one ended.
void linkSorted(DirectedEdge* d, std::size_t n, ShapeScratch& sc, ShapeStore& s) {
  std::sort(d, d + n, byFrom);
  sc.used.assign(n, 0);
  // firstFree[i]: for the first entry i of a run of equal start points, the
  // earliest entry of that run that may still be unused. Moving it only
  // forward keeps the walk linear however many edges share a point.
  sc.firstFree.resize(n);
  for (std::size_t i = 0; i < n; ++i) sc.firstFree[i] = static_cast<std::uint32_t>(i);
  auto takeFrom = [&](TwipPoint p) -> std::int64_t {
    DirectedEdge key{p, p, 0};
    const DirectedEdge* it = std::lower_bound(d, d + n, key, byFrom);
    if (it == d + n || !(it->from == p)) return -1;
    std::size_t head = static_cast<std::size_t>(it - d);
    std::size_t i = sc.firstFree[head];
    while (i < n && d[i].from == p && sc.used[i]) ++i;
    sc.firstFree[head] = static_cast<std::uint32_t>(i);
    return i < n && d[i].from == p ? static_cast<std::int64_t>(i) : -1;
  };
  for (std::size_t start = 0; start < n; ++start) {
    if (sc.used[start]) continue;
    sc.used[start] = 1;
    s.refs.push_back(d[start].ref | edgeref::kNewContour);
    TwipPoint at = d[start].to;
    while (!(at == d[start].from)) {
      std::int64_t next = takeFrom(at);
      if (next < 0) break;
      sc.used[static_cast<std::size_t>(next)] = 1;
      s.refs.push_back(d[next].ref);
      at = d[next].to;
    }
  }
}

}  // namespace

void buildPaths(ShapeScratch& sc, ShapeStore& s) {
  const std::vector<RawEdge>& edges = sc.edges;
  const StyleLayer& first = sc.layers.front();
  const StyleLayer& last = sc.layers.back();
  const std::uint32_t fillBase = first.fillBase, fillRange = last.fillBase + last.fillCount - fillBase;
  const std::uint32_t lineBase = first.lineBase, lineRange = last.lineBase + last.lineCount - lineBase;

  // Fill sides, grouped by style in record order.
  std::vector<DirectedEdge>& sides = sc.directed;
  std::vector<std::uint32_t>& sideStyle = sc.sideStyle;  // parallel to sides, 0-based within the shape
  sides.clear();
  sideStyle.clear();
  for (const RawEdge& e : edges) {
    if (e.fill0 == e.fill1) continue;  // the same fill on both sides: no border
    if (e.fill1) {
      sides.push_back(direct(sc, e, false));
      sideStyle.push_back(e.fill1 - 1 - fillBase);
    }
    if (e.fill0) {
      sides.push_back(direct(sc, e, true));
      sideStyle.push_back(e.fill0 - 1 - fillBase);
    }
  }
  bucketOrder(sides.size(), fillRange, [&](std::size_t i) { return sideStyle[i]; }, sc);
  std::vector<std::uint32_t>& fillStart = sc.fillStart;
  fillStart = sc.groupStart;
  std::vector<DirectedEdge>& grouped = sc.grouped;
  grouped.resize(sides.size());
  for (std::size_t i = 0; i < sides.size(); ++i) grouped[i] = sides[sc.order[i]];

  std::vector<std::uint32_t>& lined = sc.lined;
  lined.clear();
  for (std::uint32_t i = 0; i < edges.size(); ++i)
    if (edges[i].line) lined.push_back(i);
  bucketOrder(lined.size(), lineRange, [&](std::size_t i) { return edges[lined[i]].line - 1 - lineBase; }, sc);
  std::vector<std::uint32_t>& lineStart = sc.lineStart;
  std::vector<std::uint32_t>& lineOrder = sc.lineOrder;
  lineStart = sc.groupStart;
  lineOrder = sc.order;

  for (const StyleLayer& layer : sc.layers) {
    for (std::uint32_t f = layer.fillBase - fillBase; f < layer.fillBase + layer.fillCount - fillBase; ++f) {
      std::size_t a = fillStart[f], b = fillStart[f + 1];
      if (a == b) continue;
      ShapePath p;
      p.firstRef = static_cast<std::uint32_t>(s.refs.size());
      p.style = fillBase + f;
      if (!chainInOrder(grouped.data() + a, b - a, s)) linkSorted(grouped.data() + a, b - a, sc, s);
      p.refCount = static_cast<std::uint32_t>(s.refs.size()) - p.firstRef;
      s.paths.push_back(p);
    }
    for (std::uint32_t l = layer.lineBase - lineBase; l < layer.lineBase + layer.lineCount - lineBase; ++l) {
      std::size_t a = lineStart[l], b = lineStart[l + 1];
      if (a == b) continue;
      ShapePath p;
      p.firstRef = static_cast<std::uint32_t>(s.refs.size());
      p.style = lineBase + l;
      p.line = true;
      TwipPoint at;
      for (std::size_t k = a; k < b; ++k) {
        DirectedEdge e = direct(sc, edges[lined[lineOrder[k]]], false);
        s.refs.push_back(e.ref | (k == a || !(e.from == at) ? edgeref::kNewContour : 0));
        at = e.to;
      }
      p.refCount = static_cast<std::uint32_t>(s.refs.size()) - p.firstRef;
      s.paths.push_back(p);
    }
  }
}

}  // namespace engine::swf
