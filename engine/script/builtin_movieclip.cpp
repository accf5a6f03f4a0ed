/*
 * Provides the methods of the script class MovieClip, plus copyInitObject, which fills an object
 * from an init object. Most methods follow one path: clipOfThis finds the clip behind "this", the
 * arguments are converted, and the work goes to the host, which is addressed by ClipId. Where
 * there is no clip, most of them quietly do nothing. Drawing calls are packed into a DrawCommand
 * and loads into a UrlRequest before they are handed over. installMovieClip puts the methods on
 * the prototype, some with flags that tie them to a player version.
 */
#include <algorithm>
#include <cmath>

#include "engine/script/builtins.h"

namespace engine::script {
namespace {

// Used for depths and pixel places: a missing argument counts as 0, and a fraction is cut off.
int intArg(Vm& vm, CallInfo& call, std::size_t i) { return toInt32(numberArg(vm, call, i, 0)); }

template <void (DisplayObjectBridge::*Op)(ClipId)>
Value timeline(Vm& vm, CallInfo& call) {
  // Op is a template argument, so play, stop and the frame steps share this body; the call goes
  // through the member pointer.
  if (ClipId c = clipOfThis(vm, call)) (vm.host().*Op)(c);
  return Value();
}

template <bool Play>
Value gotoAnd(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  if (!c || call.args.empty()) return Value();
  const Value& frame = call.args[0];
  // A string is read as a number first, by the fixed rules of version 7 whatever the movie's own
  // version. "5" therefore goes to frame 5, and "intro", which gives NaN, is taken as a label.
  double n = frame.isString() ? stringToNumber(frame.string(), 7) : vm.toNumber(frame);
  // The text goes to the host as written. A NaN that didn't come from a string matches neither
  // branch and leaves the clip where it is; a fraction is cut, so 3.7 means frame 3.
  if (frame.isString() && std::isnan(n)) vm.host().gotoLabel(c, frame.string(), Play);
  else if (std::isfinite(n)) vm.host().gotoFrame(c, static_cast<int>(n), Play);
  return Value();
}

// The stops of beginGradientFill, read the way Flash Player reads them. Each
// stop starts from 0 and reads its colour, alpha and ratio in turn into one
// number: an element that is missing keeps what was read before it (a
// missing alpha takes the colour's value, a missing ratio the alpha's). Each
// read asks the array's length again and the stops end at the first index past
// it; the stops not reached stay 0 (transparent black at ratio 0). Before
// version 8 only numbers count, other values read as 0. A ratio outside
// 0..255 fails the fill.
bool readGradientStops(Vm& vm, Object* colors, Object* alphas, Object* ratios, GradientCommand& g) {
  // The shortest of the three arrays sets the count, with 15 as the upper limit.
  std::uint32_t n = std::min({vm.arrayLength(colors), vm.arrayLength(alphas), vm.arrayLength(ratios), 15u});
  g.colors.assign(n, 0);
  g.alphas.assign(n, 0);
  g.ratios.assign(n, 0);
  for (std::uint32_t i = 0; i < n; ++i) {
    // Declared outside the lambda on purpose: it carries the last value read from one array to the
    // next. With alpha 100 and no ratio element, the ratio becomes 100.
    double v = 0;
    auto read = [&](Object* array) {
      // False means the array ended here and stops the whole loop; a missing element inside the
      // length returns true and leaves v alone. The length is asked again because reading elements
      // may run script that changes the array.
      if (i >= vm.arrayLength(array)) return false;
      std::string name = std::to_string(i);
      if (!vm.has(array, name)) return true;
      Value e = vm.get(Value(array), name);
      v = vm.version() >= 8 || e.isNumber() ? vm.toNumber(e) : 0;
      // NaN becomes 0, so it can't reach the ratio test below and fail the fill.
      if (std::isnan(v)) v = 0;
      return true;
    };
    if (!read(colors)) break;
    // Keeps the low 24 bits, the red, green and blue of the colour.
    g.colors[i] = static_cast<std::uint32_t>(toInt32(v)) & 0xFFFFFF;
    if (!read(alphas)) break;
    g.alphas[i] = v;
    if (!read(ratios)) break;
    // Tests the value before it is cut to a whole number, so 255.9 passes as 255 and -0.5 as zero,
    // while 256 and -1 fail.
    if (!(v > -1 && v < 256)) return false;
    g.ratios[i] = std::trunc(v);
  }
  return true;
}

// beginGradientFill(type, colors, alphas, ratios, matrix[, spread, interpolation, focal]).
// The matrix comes as {a, b, c, d, tx, ty}, as the older {a, b, d, e, g, h}
// of a unit square, or as a box {matrixType: "box", x, y, w, h, r}.
Value beginGradientFill(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  if (!c) return Value();
  DrawCommand cmd;
  cmd.op = DrawOp::BeginGradientFill;
  GradientCommand& g = cmd.gradient;
  std::string type = vm.toString(call.arg(0));
  // The comparison is exact, capitals included; another type leaves the clip's drawing untouched.
  if (type != "linear" && type != "radial") return Value();
  g.radial = type == "radial";
  Object* colors = call.arg(1).object();
  Object* alphas = call.arg(2).object();
  Object* ratios = call.arg(3).object();
  Object* m = call.arg(4).object();
  // All four objects must be there, the matrix included; nothing is sent to the host otherwise.
  if (!colors || !alphas || !ratios || !m) return Value();
  if (!readGradientStops(vm, colors, alphas, ratios, g)) return Value();
  auto num = [&](const char* name) { return vm.toNumber(vm.get(Value(m), name)); };
  if (vm.toString(vm.get(Value(m), "matrixType")) == "box") {
    double w = num("w"), h = num("h"), r = num("r");
    // The box is turned by r radians and scaled by its size: w = 163.84 with r = 0 gives a = 0.1
    // and b = 0.
    g.a = std::cos(r) * w / 1638.4;
    g.b = std::sin(r) * w / 1638.4;
    g.c = -std::sin(r) * h / 1638.4;
    g.d = std::cos(r) * h / 1638.4;
    // The matrix is centred on the box while x and y give its corner, hence the half sizes: x = 10
    // and w = 100 put tx at 60.
    g.tx = num("x") + w / 2;
    g.ty = num("y") + h / 2;
  } else if (vm.get(Value(m), "tx").isUndefined()) {
    // This form scales a unit square, the others the gradient's own.
    g.a = num("a") / 1638.4, g.b = num("b") / 1638.4, g.c = num("d") / 1638.4, g.d = num("e") / 1638.4;
    // The older letters count through a three by three matrix, so its d and e land in c and d
    // above, and g and h are the translation.
    g.tx = num("g"), g.ty = num("h");
  } else {
    g.a = num("a"), g.b = num("b"), g.c = num("c"), g.d = num("d"), g.tx = num("tx"), g.ty = num("ty");
  }
  std::string spread = vm.toString(call.arg(5));
  // Any other text, or none, falls back to 0.
  g.spread = spread == "reflect" ? 1 : spread == "repeat" ? 2 : 0;
  g.linearRgb = vm.toString(call.arg(6)) == "linearRGB";
  // Read only when given, otherwise the command keeps its own default. A value such as 1.5 is
  // pulled back to 1.
  if (call.args.size() > 7) g.focal = std::clamp(vm.toNumber(call.arg(7)), -1.0, 1.0);
  vm.host().draw(c, cmd);
  return Value();
}

Value setMask(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  if (!c) return Value();
  Object* mask = call.arg(0).object();
  // The object may outlive its clip, so existence is checked as well as kind.
  bool isClip = mask && mask->kind == ObjectKind::Clip && vm.host().exists(mask->clip);
  // Whatever is no living clip, null included, is passed on as kNoClip. The script gets true in
  // either case.
  vm.host().setMask(c, isClip ? mask->clip : kNoClip);
  return Value(true);
}

}  // namespace

// Writes through vm.set, so the target handles each name as it would an ordinary script
// assignment.
void copyInitObject(Vm& vm, Object* init, Object* to) {
  for (const std::string& name : vm.enumerate(init)) {
    // The copy takes what for-in lists, version bits or not.
    const Property* p = nullptr;
    Object* o = init;
    // Looks for the property on init and then up its prototypes, as inherited names are listed
    // too. The limit of 256 steps ends the search if the prototypes form a ring.
    for (int hops = 0; o && !p && hops < 256; ++hops, o = o->proto()) p = o->props.find(name, vm.caseSensitive());
    // A plain property is read straight from its slot. A virtual one goes through vm.get on init
    // itself, so that its getter runs for the right object.
    vm.set(Value(to), name, p && !p->isVirtual() ? p->value : vm.get(Value(init), name));
  }
}

namespace {

// Turns the id 0, which the host gives when it made or found nothing, into an empty Value instead
// of an object.
Value clipValue(Vm& vm, ClipId c) { return c ? Value(vm.clipObject(c)) : Value(); }

Value duplicateMovieClip(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  if (!c || call.args.size() < 2) return Value();
  return clipValue(vm, vm.host().duplicate(c, vm.toString(call.args[0]), intArg(vm, call, 1)));
}

Value removeMovieClip(Vm& vm, CallInfo& call) {
  if (ClipId c = clipOfThis(vm, call)) vm.host().remove(c);
  return Value();
}

Value attachMovie(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  if (!c || call.args.size() < 3) return Value();
  Object* init = call.arg(3).object();
  // Kept because attaching may run a constructor that attaches another clip; each call puts back
  // what it found, so nested calls don't disturb each other.
  Vm::AttachInit outer = vm.attachInit();
  // Offers the init object to a class constructor while the host creates the clip. One that uses
  // it empties the field, and this is how the code below learns of it.
  vm.attachInit() = {init, c};
  ClipId made = vm.host().attachMovie(c, vm.toString(call.args[0]), vm.toString(call.args[1]), intArg(vm, call, 2));
  // A class's constructor took the init object already.
  bool taken = init && !vm.attachInit().init;
  // Restored only after the field has been read for taken; the other way round, the outer call's
  // state would be tested.
  vm.attachInit() = outer;
  Value v = clipValue(vm, made);
  // Without a constructor that took the object, its properties are copied now, after the clip was
  // made. Doing both would assign them twice.
  if (init && !taken && v.object()) copyInitObject(vm, init, v.object());
  return v;
}

Value createEmptyMovieClip(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  if (!c || call.args.size() < 2) return Value();
  return clipValue(vm, vm.host().createEmptyMovieClip(c, vm.toString(call.args[0]), intArg(vm, call, 1)));
}

// Place and size are whole pixels (100.5 places at 100). Flash Player 8
// gives the new field back; older players return nothing.
Value createTextField(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  // Name, depth, x, y, width and height must all be given; with fewer, no field is made.
  if (!c || call.args.size() < 6) return Value();
  ClipId made = vm.host().createTextField(c, vm.toString(call.args[0]), intArg(vm, call, 1), intArg(vm, call, 2),
                                          intArg(vm, call, 3), intArg(vm, call, 4), intArg(vm, call, 5));
  // The field is created in every version, and only the return value differs.
  return vm.version() >= 8 ? clipValue(vm, made) : Value();
}

Value swapDepths(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  if (!c) return Value();
  // The argument is either another clip, to trade places with, or a depth. The depth must be a
  // real number: a string such as "5" does nothing.
  if (Object* other = call.arg(0).object(); other && other->kind == ObjectKind::Clip) vm.host().swapWith(c, other->clip);
  else if (call.arg(0).isNumber()) vm.host().swapDepths(c, intArg(vm, call, 0));
  return Value();
}

Value getDepth(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  return c ? Value(vm.host().depth(c)) : Value();
}

Value getBytesLoaded(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  return c ? Value(vm.host().bytesLoaded(c)) : Value();
}

Value getBytesTotal(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  return c ? Value(vm.host().bytesTotal(c)) : Value();
}

Value hitTest(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  if (!c) return Value(false);
  // The number of arguments chooses the test: two or more check a point, fewer check against
  // another clip.
  if (call.args.size() >= 2)
    return Value(vm.host().hitTestPoint(c, vm.toNumber(call.args[0]), vm.toNumber(call.args[1]),
                                        vm.toBoolean(call.arg(2))));
  // The other clip as an object: a target path string is not looked up.
  Object* other = call.arg(0).object();
  return Value(other && other->kind == ObjectKind::Clip && vm.host().hitTestClip(c, other->clip));
}

Value getBounds(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  if (!c) return Value();
  // The box is measured in the clip's own space unless a clip that still exists is given as the
  // argument.
  ClipId space = c;
  if (Object* o = call.arg(0).object(); o && o->kind == ObjectKind::Clip && vm.host().exists(o->clip)) space = o->clip;
  double box[4];
  // Flash reports an empty clip as this box of the largest twips.
  if (!vm.host().bounds(c, space, box)) box[0] = box[1] = box[2] = box[3] = 6710886.35;
  // Indexes 1 and 3 are the maxima, so for an empty clip they end up below the minima: xMin
  // 6710886.35 and xMax -6710886.35.
  if (box[0] == 6710886.35) box[1] = box[3] = -6710886.35;
  Object* out = vm.newObject();
  // The order must match the layout of box as the host fills it: both x values first, then both y
  // values.
  const char* names[] = {"xMin", "xMax", "yMin", "yMax"};
  for (int i = 0; i < 4; ++i) vm.set(Value(out), names[i], Value(box[i]));
  return Value(out);
}

template <bool ToGlobal>
Value convertPoint(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  Object* point = call.arg(0).object();
  if (!c || !point) return Value();
  Value xv = vm.get(Value(point), "x"), yv = vm.get(Value(point), "y");
  // Only real numbers are taken; a point like {x: "5", y: 2} stays unchanged.
  if (!xv.isNumber() || !yv.isNumber()) return Value();
  double x = xv.number(), y = yv.number();
  // The host works on x and y in place. The results are written back into the script's own point
  // object, and only if the conversion succeeded; nothing is returned.
  if (ToGlobal ? vm.host().localToGlobal(c, x, y) : vm.host().globalToLocal(c, x, y)) {
    vm.set(Value(point), "x", Value(x));
    vm.set(Value(point), "y", Value(y));
  }
  return Value();
}

Value getInstanceAtDepth(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  // undefined names no depth; anything else counts as a number (NaN as 0).
  if (!c || call.args.empty() || call.args[0].isUndefined()) return Value();
  return clipValue(vm, vm.host().instanceAtDepth(c, intArg(vm, call, 0)));
}

Value getNextHighestDepth(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  return c ? Value(vm.host().nextHighestDepth(c)) : Value();
}

// Here a "this" that is no clip gives -1 instead of an empty Value.
Value getSwfVersion(Vm& vm, CallInfo& call) { return clipOfThis(vm, call) ? Value(vm.version()) : Value(-1); }

Value getUrl(Vm& vm, CallInfo& call) {
  UrlRequest req;
  req.url = vm.toString(call.arg(0));
  // An undefined argument is caught before the conversion, which could otherwise turn it into text
  // and be taken for a target's name.
  req.target = call.arg(1).isUndefined() ? "" : vm.toString(call.arg(1));
  std::string method = call.arg(2).isUndefined() ? "" : vm.toString(call.arg(2));
  // Lowers ASCII capitals only, so "POST" and "Post" both match: P is 80, and 80 + 32 = 112 is p.
  for (char& ch : method) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
  req.method = method == "get" ? UrlMethod::Get : method == "post" ? UrlMethod::Post : UrlMethod::None;
  // Unlike most methods here, this one goes ahead without a clip; the request then just has no
  // sender.
  req.from = clipOfThis(vm, call);
  vm.host().getUrl(req);
  return Value();
}

// loadMovie(url, method) and unloadMovie(): a load into this very clip.
template <bool unload>
Value loadInto(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  if (!c) return Value();
  UrlRequest req;
  // For an unload, the arguments are not read at all, and url and method keep the request's
  // defaults.
  if (!unload) {
    req.url = vm.toString(call.arg(0));
    std::string method = call.arg(1).isUndefined() ? "" : vm.toString(call.arg(1));
    for (char& ch : method) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    req.method = method == "get" ? UrlMethod::Get : method == "post" ? UrlMethod::Post : UrlMethod::None;
  }
  // The target is given twice, as a path and below as the clip's id.
  req.target = vm.targetPath(c, false);
  req.loadTarget = true;
  req.from = req.targetClip = c;
  vm.host().getUrl(req);
  return Value();
}

// loadVariables(url, method): the file's name=value pairs become this clip's variables.
Value loadVariables(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  if (!c) return Value();
  UrlRequest req;
  req.url = vm.toString(call.arg(0));
  req.target = vm.targetPath(c, false);
  // Both flags are set: the load is aimed at a clip, and it brings variables rather than a movie.
  req.loadTarget = req.loadVariables = true;
  req.from = req.targetClip = c;
  vm.host().getUrl(req);
  return Value();
}

Value startDrag(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  if (!c) return Value();
  DragOptions drag;
  drag.lockCenter = vm.toBoolean(call.arg(0));
  // Limits count only when all four are there; startDrag(true, 0, 0, 50) drags freely.
  drag.constrained = call.args.size() >= 5;
  if (drag.constrained) {
    drag.left = vm.toNumber(call.args[1]);
    drag.top = vm.toNumber(call.args[2]);
    drag.right = vm.toNumber(call.args[3]);
    drag.bottom = vm.toNumber(call.args[4]);
  }
  vm.host().startDrag(c, drag);
  return Value();
}

Value stopDrag(Vm& vm, CallInfo&) {
  // Needs no clip: whatever is being dragged is let go, whichever clip the method was called on.
  vm.host().stopDrag();
  return Value();
}

template <DrawOp Op, int MaxArgs>
Value draw(Vm& vm, CallInfo& call) {
  ClipId c = clipOfThis(vm, call);
  if (!c) return Value();
  DrawCommand cmd;
  cmd.op = Op;
  // Extra arguments are neither converted nor stored, which keeps the loop within what the command
  // takes: lineTo(1, 2, 3) has a count of 2. With fewer arguments the count is lower, and the host
  // can see from it which were given.
  cmd.count = static_cast<int>(std::min<std::size_t>(call.args.size(), MaxArgs));
  for (int i = 0; i < cmd.count; ++i) cmd.args[i] = vm.toNumber(call.args[static_cast<std::size_t>(i)]);
  vm.host().draw(c, cmd);
  return Value();
}

}  // namespace

void installMovieClip(Vm& vm) {
  Object* proto = vm.newObject();
  // Registered with the Vm as well as passed to the class below, so both use the same prototype
  // object.
  vm.protos().movieClip = proto;
  // The constructor adds nothing and returns the object it was called on.
  defineClass(vm, "MovieClip", [](Vm&, CallInfo& call) { return call.thisValue; }, proto);
  // One row per method. A row sets sinceFlash6 or since or neither; if both were set, sinceFlash6
  // would win.
  struct Entry {
    const char* name;
    NativeFunction fn;
    bool sinceFlash6 = false;
    std::uint16_t since = 0;  // a version flag, when later than 6
  };
  const Entry methods[] = {
      {"play", timeline<&DisplayObjectBridge::play>},
      {"stop", timeline<&DisplayObjectBridge::stop>},
      {"nextFrame", timeline<&DisplayObjectBridge::nextFrame>},
      {"prevFrame", timeline<&DisplayObjectBridge::prevFrame>},
      {"gotoAndPlay", gotoAnd<true>},
      {"gotoAndStop", gotoAnd<false>},
      {"duplicateMovieClip", duplicateMovieClip},
      {"removeMovieClip", removeMovieClip},
      {"attachMovie", attachMovie},
      {"createEmptyMovieClip", createEmptyMovieClip, true},
      {"createTextField", createTextField},
      {"swapDepths", swapDepths},
      {"getDepth", getDepth, true},
      {"getBytesLoaded", getBytesLoaded},
      {"getBytesTotal", getBytesTotal},
      {"hitTest", hitTest},
      {"getURL", getUrl},
      {"loadMovie", loadInto<false>},
      {"unloadMovie", loadInto<true>},
      {"loadVariables", loadVariables},
      {"startDrag", startDrag},
      {"stopDrag", stopDrag},
      {"clear", draw<DrawOp::Clear, 0>, true},
      {"lineStyle", draw<DrawOp::LineStyle, 3>, true},
      {"beginFill", draw<DrawOp::BeginFill, 2>, true},
      {"endFill", draw<DrawOp::EndFill, 0>, true},
      {"moveTo", draw<DrawOp::MoveTo, 2>, true},
      {"lineTo", draw<DrawOp::LineTo, 2>, true},
      {"curveTo", draw<DrawOp::CurveTo, 4>, true},
      {"setMask", setMask, true},
      {"beginGradientFill", beginGradientFill, true},
      {"getBounds", getBounds},
      {"localToGlobal", convertPoint<true>},
      {"globalToLocal", convertPoint<false>},
      {"getInstanceAtDepth", getInstanceAtDepth, false, kVersion7},
      {"getNextHighestDepth", getNextHighestDepth, false, kVersion7},
      {"getSWFVersion", getSwfVersion},
  };
  // Methods are hidden from for-in and can't be deleted. The version flag is added on top, and a
  // row without one adds 0, so the method carries no version bit.
  for (const Entry& e : methods)
    vm.defineNative(proto, e.name, e.fn, kDontEnum | kDontDelete | (e.sinceFlash6 ? static_cast<std::uint16_t>(kVersion6) : e.since));
}

}  // namespace engine::script
