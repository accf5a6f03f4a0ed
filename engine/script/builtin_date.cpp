#include <cmath>
#include <cstdio>

#include "engine/script/builtins.h"

namespace engine::script {
namespace {

constexpr double kMsPerDay = 86400000.0;
enum Field { kYear, kMonth, kDate, kHours, kMinutes, kSeconds, kMs, kWeekday };

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
double daysFromCivil(double y, double m, double d) {
  y -= m <= 2;
  double era = std::floor(y / 400);
  double yoe = y - era * 400;
  double doy = std::floor((153 * (m + (m > 2 ? -3 : 9)) + 2) / 5) + d - 1;
  double doe = yoe * 365 + std::floor(yoe / 4) - std::floor(yoe / 100) + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(double z, double& y, double& m, double& d) {
  z += 719468;
  double era = std::floor(z / 146097);
  double doe = z - era * 146097;
  double yoe = std::floor((doe - std::floor(doe / 1460) + std::floor(doe / 36524) - std::floor(doe / 146096)) / 365);
  y = yoe + era * 400;
  double doy = doe - (365 * yoe + std::floor(yoe / 4) - std::floor(yoe / 100));
  double mp = std::floor((5 * doy + 2) / 153);
  d = doy - std::floor((153 * mp + 2) / 5) + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

struct Parts {
  double f[8] = {};
};

Parts split(double t) {
  Parts p;
  double day = std::floor(t / kMsPerDay);
  double ms = t - day * kMsPerDay;
  double y, m, d;
  civilFromDays(day, y, m, d);
  p.f[kYear] = y;
  p.f[kMonth] = m - 1;
  p.f[kDate] = d;
  // Flash takes the hours and milliseconds from the time cut to whole
  // milliseconds, the rest from the time itself: -0.5 is 00:59:59.000 on
  // December 31.
  double whole = std::trunc(t);
  double wholeMs = whole - std::floor(whole / kMsPerDay) * kMsPerDay;
  p.f[kHours] = std::floor(wholeMs / 3600000);
  p.f[kMinutes] = std::fmod(std::floor(ms / 60000), 60);
  p.f[kSeconds] = std::fmod(std::floor(ms / 1000), 60);
  p.f[kMs] = std::fmod(wholeMs, 1000);
  p.f[kWeekday] = std::fmod(std::fmod(day + 4, 7) + 7, 7);
  return p;
}

// An infinite field makes an infinite time, which Flash keeps.
double join(const Parts& p) {
  double infinite = 0;
  for (int i = 0; i < 7; ++i) {
    if (std::isnan(p.f[i])) return std::nan("");
    if (std::isinf(p.f[i])) infinite += p.f[i];
  }
  if (infinite != 0 || std::isnan(infinite)) return infinite;
  double y = std::trunc(p.f[kYear]), mon = std::trunc(p.f[kMonth]);
  y += std::floor(mon / 12);
  mon = std::fmod(std::fmod(mon, 12) + 12, 12);
  double days = daysFromCivil(y, mon + 1, 1) + std::trunc(p.f[kDate]) - 1;
  double t = days * kMsPerDay + std::trunc(p.f[kHours]) * 3600000 + std::trunc(p.f[kMinutes]) * 60000 +
             std::trunc(p.f[kSeconds]) * 1000 + std::trunc(p.f[kMs]);
  return t;  // no clipping at 8.64e15: Flash keeps larger times
}

double offsetMs(Vm& vm) { return vm.host().timezoneOffsetMinutes() * 60000.0; }

double timeOf(CallInfo& call) {
  Object* o = call.thisObject();
  return o && o->kind == ObjectKind::Date && o->primitive.isNumber() ? o->primitive.number() : std::nan("");
}

Value setTime(CallInfo& call, double t) {
  Object* o = call.thisObject();
  if (!o || o->kind != ObjectKind::Date) return Value();
  if (std::fabs(t) > 8.64e15) t = std::nan("");
  o->primitive = Value(t);
  return Value(t);
}

// Year, month[, date, hours, minutes, seconds, ms] as the constructor and
// Date.UTC read them; two-digit years are 19xx.
double fromArgs(Vm& vm, CallInfo& call) {
  Parts p;
  p.f[kDate] = 1;
  // An undefined argument ends the list: the fields after it keep their defaults.
  for (std::size_t i = 0; i < 7 && i < call.args.size() && !call.args[i].isUndefined(); ++i)
    p.f[i] = vm.toNumber(call.args[i]);
  // A year that is no number is year 0; others are floored, and below 100
  // (negative ones too: -100 is 1800) are 19xx.
  double& y = p.f[kYear];
  if (!std::isfinite(y)) y = 0;
  else if ((y = std::floor(y)) < 100) y += 1900;
  // A month that is no number makes January of year 0.
  if (call.args.size() > 1 && !call.args[1].isUndefined() && !std::isfinite(p.f[kMonth])) y = 0, p.f[kMonth] = 0;
  return join(p);
}

Value dateConstructor(Vm& vm, CallInfo& call) {
  double t;
  // The arguments count up to the first undefined one: one is a time.
  if (call.args.empty() || !call.construct || call.args[0].isUndefined()) t = std::floor(vm.host().epochMs());
  else if (call.args.size() == 1 || call.args[1].isUndefined()) t = vm.toNumber(call.args[0]);
  else t = fromArgs(vm, call) - offsetMs(vm);
  Object* o = call.construct ? call.thisObject() : vm.newObject(vm.protos().date);
  o->kind = ObjectKind::Date;
  o->primitive = Value(t);
  if (!call.construct) return Value(vm.toString(Value(o)));
  return Value(o);
}

template <int F, bool Utc>
Value dateGet(Vm& vm, CallInfo& call) {
  double t = timeOf(call);
  if (std::isnan(t)) return Value(t);
  // An infinite time reads as the epoch, on a Sunday.
  if (std::isinf(t)) return Value(F == kWeekday ? 0.0 : split(0).f[F]);
  if (F == kMs) return Value(std::fmod(std::fmod(std::trunc(t), 1000) + 1000, 1000));
  return Value(split(Utc ? t : t + offsetMs(vm)).f[F]);
}

template <int F, bool Utc>
Value dateSet(Vm& vm, CallInfo& call) {
  double t = timeOf(call);
  // An invalid date stays invalid, except that setFullYear starts it anew.
  bool invalid = std::isnan(t) && F != kYear;
  if (std::isnan(t)) t = 0;
  double shift = Utc ? 0 : offsetMs(vm);
  Parts p = split(t + shift);
  // A month that is NaN sets 0; an infinite one makes January of year 0.
  for (std::size_t i = 0; F + i < 7 && i < call.args.size(); ++i)
    p.f[F + i] = call.args[i].isUndefined() ? std::nan("") : vm.toNumber(call.args[i]);  // in every version
  if (F <= kMonth && call.args.size() > static_cast<std::size_t>(kMonth - F)) {
    if (std::isnan(p.f[kMonth])) p.f[kMonth] = 0;
    else if (std::isinf(p.f[kMonth])) p.f[kYear] = 0, p.f[kMonth] = 0;
  }
  if (call.args.empty()) p.f[F] = std::nan("");
  return setTime(call, invalid ? std::nan("") : join(p) - shift);
}

Value dateSetYear(Vm& vm, CallInfo& call) {
  double t = timeOf(call);
  Parts p = split((std::isnan(t) ? 0 : t) + offsetMs(vm));
  if (std::isnan(t)) p.f[kMs] = t;  // an invalid date stays invalid
  double y = call.args.empty() || call.args[0].isUndefined() ? std::nan("") : vm.toNumber(call.args[0]);
  // No number is year 0; 0 to 99 are 19xx (negative years stay, unlike
  // in the constructor).
  if (!std::isfinite(y)) y = 0;
  else if (y >= 0 && y < 100) y += 1900;
  p.f[kYear] = y;
  return setTime(call, join(p) - offsetMs(vm));
}

Value dateGetYear(Vm& vm, CallInfo& call) {
  double t = timeOf(call);
  if (std::isinf(t)) return Value(70);
  return Value(std::isnan(t) ? t : split(t + offsetMs(vm)).f[kYear] - 1900);
}

Value dateGetTime(Vm&, CallInfo& call) { return Value(timeOf(call)); }
Value dateSetTime(Vm& vm, CallInfo& call) { return setTime(call, std::trunc(numberArg(vm, call, 0, std::nan("")))); }
Value dateTimezoneOffset(Vm& vm, CallInfo&) { return Value(-vm.host().timezoneOffsetMinutes()); }
// Date.UTC needs a year and a month.
Value dateUtc(Vm& vm, CallInfo& call) {
  double t = fromArgs(vm, call);  // converts the arguments even when too few
  if (call.args.size() < 2 || call.args[0].isUndefined() || call.args[1].isUndefined()) return Value();
  return Value(t);
}

Value dateGetUtcYear(Vm&, CallInfo& call) {
  double t = timeOf(call);
  if (std::isinf(t)) return Value(70);
  return Value(std::isnan(t) ? t : split(t).f[kYear] - 1900);
}

Value dateToString(Vm& vm, CallInfo& call) {
  static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  double t = timeOf(call);
  if (std::isnan(t)) return Value("Invalid Date");
  bool infinite = !std::isfinite(t);
  Parts p = split(infinite ? 0 : t + offsetMs(vm));
  // An infinite time reads as the epoch, on a Sunday.
  if (infinite) p.f[kWeekday] = 0;
  int offset = vm.host().timezoneOffsetMinutes();
  int a = offset < 0 ? -offset : offset;
  char buf[80];
  std::snprintf(buf, sizeof buf, "%s %s %d %02d:%02d:%02d GMT%c%02d%02d %.0f", days[static_cast<int>(p.f[kWeekday])],
                months[static_cast<int>(p.f[kMonth])], static_cast<int>(p.f[kDate]), static_cast<int>(p.f[kHours]),
                static_cast<int>(p.f[kMinutes]), static_cast<int>(p.f[kSeconds]), offset < 0 ? '-' : '+', a / 60,
                a % 60, p.f[kYear]);
  return Value(buf);
}

}  // namespace

void installDate(Vm& vm) {
  Object* proto = vm.newObject();
  vm.protos().date = proto;
  Object* ctor = defineClass(vm, "Date", dateConstructor, proto);
  vm.defineNative(ctor, "UTC", dateUtc);
  struct Entry {
    const char* name;
    NativeFunction fn;
  };
  const Entry methods[] = {
      {"getFullYear", dateGet<kYear, false>}, {"getMonth", dateGet<kMonth, false>},
      {"getDate", dateGet<kDate, false>}, {"getDay", dateGet<kWeekday, false>},
      {"getHours", dateGet<kHours, false>}, {"getMinutes", dateGet<kMinutes, false>},
      {"getSeconds", dateGet<kSeconds, false>}, {"getMilliseconds", dateGet<kMs, false>},
      {"getUTCFullYear", dateGet<kYear, true>}, {"getUTCMonth", dateGet<kMonth, true>},
      {"getUTCDate", dateGet<kDate, true>}, {"getUTCDay", dateGet<kWeekday, true>},
      {"getUTCHours", dateGet<kHours, true>}, {"getUTCMinutes", dateGet<kMinutes, true>},
      {"getUTCSeconds", dateGet<kSeconds, true>}, {"getUTCMilliseconds", dateGet<kMs, true>},
      {"setFullYear", dateSet<kYear, false>}, {"setMonth", dateSet<kMonth, false>},
      {"setDate", dateSet<kDate, false>}, {"setHours", dateSet<kHours, false>},
      {"setMinutes", dateSet<kMinutes, false>}, {"setSeconds", dateSet<kSeconds, false>},
      {"setMilliseconds", dateSet<kMs, false>}, {"setUTCFullYear", dateSet<kYear, true>},
      {"setUTCMonth", dateSet<kMonth, true>}, {"setUTCDate", dateSet<kDate, true>},
      {"setUTCHours", dateSet<kHours, true>}, {"setUTCMinutes", dateSet<kMinutes, true>},
      {"setUTCSeconds", dateSet<kSeconds, true>}, {"setUTCMilliseconds", dateSet<kMs, true>},
      {"getYear", dateGetYear}, {"setYear", dateSetYear}, {"getTime", dateGetTime},
      {"getUTCYear", dateGetUtcYear}, {"setTime", dateSetTime}, {"getTimezoneOffset", dateTimezoneOffset},
      {"toString", dateToString},
  };
  for (const Entry& e : methods) vm.defineNative(proto, e.name, e.fn);
  // valueOf is getTime itself, not a copy of it.
  vm.define(proto, "valueOf", vm.get(Value(proto), "getTime"), kDontEnum | kDontDelete);
  addFlagsToAll(ctor, kDontEnum | kDontDelete | kReadOnly);
}

}  // namespace engine::script
