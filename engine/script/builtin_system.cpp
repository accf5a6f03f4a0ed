// System: what the player says about itself (capabilities, as the Windows
// stand-alone player reports them) and the security and settings calls,
// which have nothing to do here.
#include "engine/script/builtins.h"

namespace engine::script {
namespace {

// Shared by the security and settings calls: arguments are ignored and the result is undefined, so
// scripts that call them simply carry on.
Value nothing(Vm&, CallInfo&) { return Value(); }

// Native 11,0: writes the capabilities onto `this`.
Value query(Vm& vm, CallInfo& call) {
  const Value& self = call.thisValue;
  // A primitive `this` cannot hold the properties, so nothing is written.
  if (!self.isObject()) return Value();
  struct Flag {
    const char* name;
    bool value;
  };
  const Flag flags[] = {
      {"avHardwareDisable", false}, {"hasAccessibility", false}, {"hasAudio", true},
      {"hasAudioEncoder", false},   {"hasEmbeddedVideo", true},  {"hasIME", false},
      {"hasMP3", true},             {"hasPrinting", false},      {"hasScreenBroadcast", false},
      {"hasScreenPlayback", false}, {"hasStreamingAudio", true}, {"hasStreamingVideo", true},
      {"hasTLS", false},            {"hasVideoEncoder", false},  {"isDebugger", false},
      {"localFileReadDisable", false}, {"windowlessDisable", false},
  };
  for (const Flag& f : flags) vm.set(self, f.name, Value(f.value));
  vm.set(self, "language", Value("en"));
  vm.set(self, "manufacturer", Value("Macromedia Windows"));
  vm.set(self, "os", Value("Windows XP"));
  vm.set(self, "pixelAspectRatio", Value(1));
  vm.set(self, "playerType", Value("StandAlone"));
  vm.set(self, "screenColor", Value("color"));
  vm.set(self, "screenDPI", Value(96));
  vm.set(self, "screenResolutionX", Value(1024));
  vm.set(self, "screenResolutionY", Value(768));
  // Repeats values set separately here in URL-encoded form, so both must change together:
  // R=1024x768 matches the two screen resolutions, DP=96 the screenDPI, and V decodes to the "WIN
  // 9,0,999,0" of `version` below.
  vm.set(self, "serverString",
         Value("A=t&SA=t&SV=t&EV=t&MP3=t&AE=f&VE=f&ACC=f&PR=f&SP=f&SB=f&DEB=f&V=WIN%209%2C0%2C999%2C0&M=Adobe%"
               "20Windows&R=1024x768&DP=96&COL=color&AR=1.0&OS=Windows%20XP&L=en&IME=f&PT=StandAlone&AVD=f&LFD=f&"
               "WD=f&TLS=f"));
  vm.set(self, "version", Value("WIN 9,0,999,0"));
  return Value();
}

}  // namespace

void installSystem(Vm& vm) {
  // The key packs the pair into one number, the first in the high 16 bits: 11,0 becomes 720896.
  vm.asNatives[11u << 16 | 0] = query;
  Object* system = vm.newObject();
  vm.define(vm.global(), "System", Value(system), kDontEnum);
  Object* capabilities = vm.newObject();
  vm.define(system, "capabilities", Value(capabilities), kDontEnum | kDontDelete);
  // A call made by hand, with the capabilities object as `this`. query reads nothing else from it,
  // so the other members stay empty.
  CallInfo self{Value(capabilities), {}, nullptr, false};
  // Run at install time so the values are there before a script asks; Query, added next, lets a
  // script write them again.
  query(vm, self);
  vm.defineNative(capabilities, "Query", query);
  Object* security = vm.newObject();
  vm.define(system, "security", Value(security), kDontEnum | kDontDelete);
  for (const char* name : {"allowDomain", "allowInsecureDomain", "loadPolicyFile"})
    vm.defineNative(security, name, nothing);
  vm.defineNative(system, "setClipboard", nothing);
  vm.defineNative(system, "showSettings", nothing);
  // Left enumerable, unlike capabilities and security above, but still protected from deletion.
  vm.define(system, "useCodepage", Value(false), kDontDelete);
}

}  // namespace engine::script
