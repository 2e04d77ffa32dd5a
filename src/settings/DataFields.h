// The table of the 29 settings fields: name, kind and place in TSettings, and the two
// orders in which the store reads and writes them.
#pragma once

#include <array>
#include <variant>

#include "settings/Data.h"

namespace glimmo::settings_detail {

struct IntegerField {
    int32_t TSettings::*member;
};
struct BooleanField {
    bool TSettings::*member;
};
struct ColorField {
    TColor TSettings::*member;
};
struct StateField {
    TWindowState TSettings::*member;
};
struct TextField {
    QString TSettings::*member;
};

using FieldMember = std::variant<IntegerField, BooleanField, ColorField, StateField, TextField>;

struct Field {
    const char* name;
    FieldMember member;
};

inline constexpr int FieldCount = 29;

// In the order of the record.
const std::array<Field, FieldCount>& Fields();
// The reading and the writing order of the store.
const std::array<const char*, FieldCount>& LoadOrder();
const std::array<const char*, FieldCount>& SaveOrder();

const Field& FieldNamed(const char* name);

}  // namespace glimmo::settings_detail
