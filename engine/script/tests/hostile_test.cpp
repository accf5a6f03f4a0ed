/*
 * Feeds the Vm scripts that loop, recurse, allocate or lie about their sizes, and checks that each
 * run comes back with a status and leaves the Vm in bounds. Most tests build a LimitedRun,
 * assemble actions with Asm and compare the returned Status. The instruction budget is shared by
 * all runs until beginFrame, so a test that wants a second script to do any work has to start a
 * new frame first. The last two tests skip Asm and pass raw bytes, to reach the decoder with
 * blocks that an assembler would not write.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/script/tests/script_fixture.h"

namespace engine::script::test {
namespace {

// Small enough for an endless script to hit a limit quickly; the string limit is 1 MiB.
Limits smallLimits() {
  Limits l;
  l.instructionsPerFrame = 200000;
  l.maxObjects = 50000;
  l.maxStringBytes = 1 << 20;
  return l;
}

struct LimitedRun {
  LimitedRun() : vm(host, 7, smallLimits()) {}
  Status run(const Asm& a) { return vm.run(a.bytes(), host.root()); }
  // Must stay declared before vm: members are built in declaration order, and vm is constructed
  // with host.
  FakeHost host;
  Vm vm;
};

TEST(Hostile, EndlessLoopStopsAndTheNextFrameRuns) {
  LimitedRun r;
  Asm loop;
  loop.label("top").jump("top");
  EXPECT_EQ(r.run(loop), Status::Aborted);
  Asm more;
  more.trace("still here");
  EXPECT_EQ(r.run(more), Status::Aborted) << "the frame's budget is spent";
  r.vm.beginFrame();
  EXPECT_EQ(r.run(more), Status::Normal);
  EXPECT_EQ(r.host.traces, std::vector<std::string>{"still here"});
}

TEST(Hostile, EndlessLoopInsideNativeCallbackStops) {
  LimitedRun r;
  // [].sort(function() { for (;;) {} }) on a big array
  Asm spin;
  spin.label("top").jump("top");
  Asm a;
  for (int i = 0; i < 20; ++i) a.push({i});
  // The array is already on the stack when its name is pushed, so the swap puts the name below the
  // value, the order kSetVariable takes them in.
  a.push({20}).op(kInitArray).push({"arr"}).op(kStackSwap).op(kSetVariable);
  // Operands go on in reverse: the comparator, the argument count 1, the object, then the method
  // name. The abort raised in the comparator has to pass out through the native sort and end the
  // caller too, or "unreached" would be traced.
  a.defineFunction("", {}, spin).push({1}).getVar("arr").push({"sort"}).op(kCallMethod).op(kPop);
  a.trace("unreached");
  EXPECT_EQ(r.run(a), Status::Aborted);
  EXPECT_TRUE(r.host.traces.empty());
}

TEST(Hostile, RecursionDepthIsBounded) {
  LimitedRun r;
  Asm body;
  body.callFunction("f", {}).op(kReturn);
  Asm a;
  a.defineFunction("f", {}, body).callFunction("f", {}).op(kPop).trace("unreached");
  EXPECT_EQ(r.run(a), Status::Aborted);
  // As in Flash, the movie's scripts then stay stopped, frames after too.
  r.vm.beginFrame();
  Asm b;
  b.trace("not run");
  // A spent budget is renewed by beginFrame, but an abort for depth is not.
  EXPECT_EQ(r.run(b), Status::Aborted);
}

TEST(Hostile, GrowingStringsAndObjectsStayBounded) {
  LimitedRun r;
  Asm grow;
  grow.setVar("s", "xxxxxxxxxxxxxxxx");
  // Each pass doubles s. From 16 bytes it takes 16 passes to reach 1 MiB, so the string limit
  // comes into play long before 200000 instructions are used.
  grow.label("top").push({"s"}).getVar("s").getVar("s").op(kAdd2).op(kSetVariable).jump("top");
  EXPECT_EQ(r.run(grow), Status::Aborted);
  // Without a new frame the second script could abort on what the first one left of the budget,
  // and allocation would go untested.
  r.vm.beginFrame();
  Asm alloc;
  // Every object is dropped at once, so the later collection can free them all; what remains is
  // checked against 1000, far below the limit of 50000.
  alloc.label("top").push({0}).op(kInitObject).op(kPop).jump("top");
  EXPECT_EQ(r.run(alloc), Status::Aborted);
  r.vm.collectGarbage();
  EXPECT_LT(r.vm.objectCount(), 1000u);
}

TEST(Hostile, HugeCountsOnTheStackAreClamped) {
  LimitedRun r;
  Asm a;
  a.push({1e9}).op(kInitArray).push({"length"}).op(kGetMember).op(kTrace);
  a.push({2e9}).op(kInitObject).op(kTypeOf).op(kTrace);
  // The count 1e9 lies below the function name. The stack holds nowhere near that many arguments,
  // and the run must still finish normally.
  a.push({1e9, "noSuchFunction"}).op(kCallFunction).op(kPop);
  // The roles are turned round here: 1e9 on top is taken as the class name and "a" as the argument
  // count. No such class exists, so the result is undefined.
  a.push({"a", 1e9}).op(kNewObject).op(kTypeOf).op(kTrace);
  EXPECT_EQ(r.run(a), Status::Normal);
  // The array is as long as promised, but sparse: nothing was allocated for it.
  EXPECT_EQ(r.host.traces, (std::vector<std::string>{"1000000000", "object", "undefined"}));
  EXPECT_LT(r.vm.objectCount(), 1000u);
  Asm join;
  join.push({0, 1e9}).op(kInitArray).push({"join"}).op(kCallMethod).op(kTrace);
  r.vm.beginFrame();
  // The script is only a few actions long, so the native join itself has to draw on the budget
  // while it walks the holes.
  EXPECT_EQ(r.run(join), Status::Aborted) << "joining a billion holes runs out of budget";
}

TEST(Hostile, TruncatedActionsEndTheBlock) {
  FakeHost host;
  Vm vm(host, 7);
  const std::vector<std::vector<std::uint8_t>> programs = {
      {0x96},                         // push with no length
      {0x96, 0x10, 0x00, 0x00, 'a'},  // length past the end
      {0x96, 0x02, 0x00, 0x00, 'a', 0x26},  // unterminated string
      {0x96, 0x05, 0x00, 0x06, 1, 2, 3, 4, 0x26},  // short double
      {0x99, 0x02, 0x00, 0x00, 0x80},  // jump far before the start
      {0x9B, 0x08, 0x00, 'f', 0, 0x05, 0x00, 'a', 0, 0xFF, 0xFF},  // function longer than the block
      {0x8F, 0x07, 0x00, 0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // try sizes past the end
      {0x94, 0x00, 0x10},  // with, no object
  };
  Asm after;
  after.trace("fine");
  for (const auto& p : programs) {
    vm.beginFrame();
    vm.run(p, host.root());
    // Drops whatever the broken program managed to trace. Its status is not checked; what counts
    // is that the same Vm then runs a good block.
    host.traces.clear();
    vm.run(after.bytes(), host.root());
    EXPECT_EQ(host.traces, std::vector<std::string>{"fine"});
  }
}

TEST(Hostile, RandomBytecodeNeverCrashes) {
  FakeHost host;
  host.addClip(host.root(), "a");
  Limits limits = smallLimits();
  // Bounds the whole test: 3000 rounds of at most 20000 instructions make 60 million.
  limits.instructionsPerFrame = 20000;
  Vm vm(host, 7, limits);
  // The fixed seed gives the same programs on each run, so a failing round can be repeated.
  std::mt19937 rng(1234);
  // Opcodes weighted towards real actions so the programs get somewhere.
  const std::uint8_t codes[] = {0x96, 0x96, 0x96, 0x1C, 0x1D, 0x4E, 0x4F, 0x52, 0x3D, 0x40, 0x53, 0x42, 0x43,
                                0x47, 0x48, 0x49, 0x3E, 0x99, 0x9D, 0x9B, 0x8E, 0x8F, 0x94, 0x2A, 0x46, 0x55,
                                0x22, 0x23, 0x20, 0x8B, 0x45, 0x4C, 0x4D, 0x17, 0x87, 0x88, 0x69, 0x54, 0x2B,
                                0x2C, 0x24, 0x25, 0x9F, 0x9E, 0x3A, 0x3B, 0x44, 0x15, 0x35};
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> p;
    int actions = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < actions; ++i) {
      // Three times in four the code comes from the table, otherwise it is any byte at all.
      std::uint8_t code = rng() % 4 ? codes[rng() % sizeof codes] : static_cast<std::uint8_t>(rng());
      p.push_back(code);
      // Codes from 0x80 up are followed by a two-byte length, low byte first, and then the body.
      if (code >= 0x80) {
        std::size_t len = rng() % 12;
        p.push_back(static_cast<std::uint8_t>(len));
        // About one length in 16 gets a random high byte while the body stays under 12 bytes, so
        // the action claims the bytes of later actions or runs past the end.
        p.push_back(rng() % 16 ? 0 : static_cast<std::uint8_t>(rng()));
        for (std::size_t k = 0; k < len; ++k) p.push_back(static_cast<std::uint8_t>(rng() % 3 ? rng() % 10 : rng()));
      }
    }
    vm.beginFrame();
    vm.run(p, host.root());
    // Collecting now and then between rounds, on the same Vm, exercises the collector on the heap
    // that random programs leave behind.
    if (round % 100 == 0) vm.collectGarbage();
  }
  vm.collectGarbage();
  EXPECT_LT(vm.objectCount(), 5000u);
}

}  // namespace
}  // namespace engine::script::test
