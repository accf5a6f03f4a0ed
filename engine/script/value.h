#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::script {

class Object;

enum class Type : std::uint8_t { Undefined, Null, Boolean, Number, String, Object };

// One ActionScript value. Strings are UTF-8; objects live in the Vm's heap and
// are owned by it, so a Value never keeps an object alive by itself.
class Value {
 public:
  Value() = default;
  Value(bool b) : type_(Type::Boolean), b_(b) {}
  // A NaN made here is a new one: Flash compares NaNs by identity, so a copy
  // equals its original but two NaNs computed apart do not.
  Value(double n) : type_(Type::Number), n_(n == n ? n : freshNaN()) {}
  Value(int n) : type_(Type::Number), n_(n) {}
  Value(std::string s) : type_(Type::String), s_(std::move(s)) {}
  Value(std::string_view s) : type_(Type::String), s_(s) {}
  Value(const char* s) : type_(Type::String), s_(s) {}
  Value(Object* o) : type_(o ? Type::Object : Type::Null), o_(o) {}
  static Value null() { return Value(static_cast<Object*>(nullptr)); }

  Type type() const { return type_; }
  bool isUndefined() const { return type_ == Type::Undefined; }
  bool isNull() const { return type_ == Type::Null; }
  bool isNullish() const { return type_ == Type::Undefined || type_ == Type::Null; }
  bool isNumber() const { return type_ == Type::Number; }
  bool isString() const { return type_ == Type::String; }
  bool isObject() const { return type_ == Type::Object; }
  bool isBoolean() const { return type_ == Type::Boolean; }

  bool boolean() const { return b_; }
  double number() const { return n_; }
  const std::string& string() const { return s_; }
  Object* object() const { return type_ == Type::Object ? o_ : nullptr; }

  static double freshNaN();
  // Whether both are the same NaN (see the constructor).
  bool sameNaN(const Value& o) const;

 private:
  Type type_ = Type::Undefined;
  union {
    bool b_;
    double n_ = 0;
    Object* o_;
  };
  std::string s_;
};

// Conversions of primitives as Flash Player does them for a movie of
// `version`. Objects need the Vm (valueOf/toString); these treat them as NaN
// and "[object]".
std::string numberToString(double n);
std::string numberToString(double n, int radix);
double stringToNumber(std::string_view s, int version);
double primitiveToNumber(const Value& v, int version);
std::string primitiveToString(const Value& v, int version);
bool toBoolean(const Value& v, int version);
std::int32_t toInt32(double n);
std::uint32_t toUint32(double n);

}  // namespace engine::script
