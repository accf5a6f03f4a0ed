#include "engine/swf/shape_paths.h"

#include <algorithm>

namespace engine::swf {
namespace {

struct Directed {
  std::uint32_t style;  // global 1-based
  TwipPoint from;
  std::uint32_t ref;
};

bool before(const Directed& a, const Directed& b) {
  if (a.style != b.style) return a.style < b.style;
  if (a.from.x != b.from.x) return a.from.x < b.from.x;
  return a.from.y < b.from.y;
}

std::uint32_t endIndex(std::uint32_t ref) {
  return edgeref::point(ref) + ((ref & edgeref::kCurve) ? 2 : 1);
}

TwipPoint fromPoint(const ShapeStore& s, std::uint32_t ref) {
  return s.points[(ref & edgeref::kReversed) ? endIndex(ref) : edgeref::point(ref)];
}
TwipPoint toPoint(const ShapeStore& s, std::uint32_t ref) {
  return s.points[(ref & edgeref::kReversed) ? edgeref::point(ref) : endIndex(ref)];
}

std::uint32_t makeRef(const RawEdge& e, bool reversed) {
  return e.start << 3 | (e.curve ? edgeref::kCurve : 0) | (reversed ? edgeref::kReversed : 0);
}

// Walks the edges of one style (sorted by start point) into closed contours.
void linkStyle(const Directed* d, std::size_t n, ShapeStore& s) {
  std::vector<bool> used(n, false);
  // firstFree[i]: for the first entry i of a run of equal start points, the
  // earliest entry of that run that may still be unused. Moving it only
  // forward keeps the walk linear however many edges share a point.
  std::vector<std::uint32_t> firstFree(n);
  for (std::size_t i = 0; i < n; ++i) firstFree[i] = static_cast<std::uint32_t>(i);
  auto takeFrom = [&](TwipPoint p) -> std::int64_t {
    Directed key{d[0].style, p, 0};
    const Directed* it = std::lower_bound(d, d + n, key, before);
    if (it == d + n || !(it->from == p)) return -1;
    std::size_t head = static_cast<std::size_t>(it - d);
    std::size_t i = firstFree[head];
    while (i < n && d[i].from == p && used[i]) ++i;
    firstFree[head] = static_cast<std::uint32_t>(i);
    if (i < n && d[i].from == p) return static_cast<std::int64_t>(i);
    return -1;
  };
  for (std::size_t start = 0; start < n; ++start) {
    if (used[start]) continue;
    used[start] = true;
    s.refs.push_back(d[start].ref | edgeref::kNewContour);
    TwipPoint origin = d[start].from;
    TwipPoint at = toPoint(s, d[start].ref);
    while (!(at == origin)) {
      std::int64_t next = takeFrom(at);
      if (next < 0) break;
      used[static_cast<std::size_t>(next)] = true;
      s.refs.push_back(d[next].ref);
      at = toPoint(s, d[next].ref);
    }
  }
}

}  // namespace

void buildPaths(const std::vector<RawEdge>& edges, const std::vector<StyleLayer>& layers,
                ShapeStore& s) {
  std::vector<Directed> directed;
  for (const RawEdge& e : edges) {
    if (e.fill0 == e.fill1) continue;  // the same fill on both sides: no border
    if (e.fill1) {
      std::uint32_t ref = makeRef(e, false);
      directed.push_back({e.fill1, fromPoint(s, ref), ref});
    }
    if (e.fill0) {
      std::uint32_t ref = makeRef(e, true);
      directed.push_back({e.fill0, fromPoint(s, ref), ref});
    }
  }
  std::sort(directed.begin(), directed.end(), before);

  std::vector<std::uint32_t> lined;  // edge indices with a line, by line style
  for (std::uint32_t i = 0; i < edges.size(); ++i)
    if (edges[i].line) lined.push_back(i);
  std::stable_sort(lined.begin(), lined.end(), [&edges](std::uint32_t a, std::uint32_t b) {
    return edges[a].line < edges[b].line;
  });

  std::size_t fillAt = 0, lineAt = 0;
  for (const StyleLayer& layer : layers) {
    std::uint32_t fillEnd = layer.fillBase + layer.fillCount;
    while (fillAt < directed.size() && directed[fillAt].style <= fillEnd) {
      std::size_t runEnd = fillAt;
      while (runEnd < directed.size() && directed[runEnd].style == directed[fillAt].style) ++runEnd;
      ShapePath p;
      p.firstRef = static_cast<std::uint32_t>(s.refs.size());
      p.style = directed[fillAt].style - 1;
      linkStyle(directed.data() + fillAt, runEnd - fillAt, s);
      p.refCount = static_cast<std::uint32_t>(s.refs.size()) - p.firstRef;
      s.paths.push_back(p);
      fillAt = runEnd;
    }
    std::uint32_t lineEnd = layer.lineBase + layer.lineCount;
    while (lineAt < lined.size() && edges[lined[lineAt]].line <= lineEnd) {
      std::uint32_t style = edges[lined[lineAt]].line;
      ShapePath p;
      p.firstRef = static_cast<std::uint32_t>(s.refs.size());
      p.style = style - 1;
      p.line = true;
      bool first = true;
      TwipPoint at;
      for (; lineAt < lined.size() && edges[lined[lineAt]].line == style; ++lineAt) {
        std::uint32_t ref = makeRef(edges[lined[lineAt]], false);
        if (first || !(fromPoint(s, ref) == at)) ref |= edgeref::kNewContour;
        s.refs.push_back(ref);
        at = toPoint(s, ref);
        first = false;
      }
      p.refCount = static_cast<std::uint32_t>(s.refs.size()) - p.firstRef;
      s.paths.push_back(p);
    }
  }
}

}  // namespace engine::swf
