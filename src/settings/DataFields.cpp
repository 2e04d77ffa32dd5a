/*
 * Holds the static table that ties each stored name to a TSettings member and its kind, plus the
 * load and save orders as lists of names. Data.cpp looks up every name of an order with
 * FieldNamed. Each order must therefore name only table entries; any other name throws
 * EAssertionFailed during the load or save. Each table is a function-local static, built on first
 * use and then shared by every caller.
 */
#include "settings/DataFields.h"

#include <cstring>

#include "toolkit/Exceptions.h"

namespace glimmo::settings_detail {

const std::array<Field, FieldCount>& Fields() {
    // The kind picks the stored form: Integer and State as numbers, Boolean as 0 or 1, Color as
    // colour text, Text unchanged.
    static const std::array<Field, FieldCount> fields{{
        {"Left", IntegerField{&TSettings::Left}},
        {"Top", IntegerField{&TSettings::Top}},
        {"Width", IntegerField{&TSettings::Width}},
        {"Height", IntegerField{&TSettings::Height}},
        {"WindowState", StateField{&TSettings::WindowState}},
        {"Wait", IntegerField{&TSettings::Wait}},
        {"BkColor", ColorField{&TSettings::BkColor}},
        {"Quality", IntegerField{&TSettings::Quality}},
        {"Progress", BooleanField{&TSettings::Progress}},
        {"NewWindow", BooleanField{&TSettings::NewWindow}},
        {"MouseCapture", BooleanField{&TSettings::MouseCapture}},
        {"NoWait", BooleanField{&TSettings::NoWait}},
        {"ShowHint", BooleanField{&TSettings::ShowHint}},
        {"Interval", IntegerField{&TSettings::Interval}},
        {"Count", IntegerField{&TSettings::Count}},
        {"Compress", IntegerField{&TSettings::Compress}},
        {"PngBkChk", BooleanField{&TSettings::PngBkChk}},
        {"PngBkColor", ColorField{&TSettings::PngBkColor}},
        {"TransChk", BooleanField{&TSettings::TransChk}},
        {"TransColor", ColorField{&TSettings::TransColor}},
        {"Interlace", BooleanField{&TSettings::Interlace}},
        {"Comment", BooleanField{&TSettings::Comment}},
        {"LastFolder", TextField{&TSettings::LastFolder}},
        {"LastFilter", IntegerField{&TSettings::LastFilter}},
        {"BmpDpi", IntegerField{&TSettings::BmpDpi}},
        {"JpegDpi", IntegerField{&TSettings::JpegDpi}},
        {"PngDpi", IntegerField{&TSettings::PngDpi}},
        {"ReduceQuality", BooleanField{&TSettings::ReduceQuality}},
        {"PngSmall", BooleanField{&TSettings::PngSmall}},
    }};
    return fields;
}

const std::array<const char*, FieldCount>& LoadOrder() {
    // Both orders list the same 29 names and differ only in NewWindow, which is written before
    // Quality but read after Progress.
    static const std::array<const char*, FieldCount> order{
        "BkColor",  "Wait",       "Quality",     "Progress",      "NewWindow",  "MouseCapture",
        "NoWait",   "ShowHint",   "Interval",    "Count",         "Left",       "Top",
        "Width",    "Height",     "WindowState", "Compress",      "PngBkChk",   "PngBkColor",
        "TransChk", "TransColor", "Interlace",   "Comment",       "LastFolder", "LastFilter",
        "BmpDpi",   "JpegDpi",    "PngDpi",      "ReduceQuality", "PngSmall"};
    return order;
}

const std::array<const char*, FieldCount>& SaveOrder() {
    static const std::array<const char*, FieldCount> order{
        "BkColor",  "Wait",       "NewWindow",   "Quality",       "Progress",   "MouseCapture",
        "NoWait",   "ShowHint",   "Interval",    "Count",         "Left",       "Top",
        "Width",    "Height",     "WindowState", "Compress",      "PngBkChk",   "PngBkColor",
        "TransChk", "TransColor", "Interlace",   "Comment",       "LastFolder", "LastFilter",
        "BmpDpi",   "JpegDpi",    "PngDpi",      "ReduceQuality", "PngSmall"};
    return order;
}

const Field& FieldNamed(const char* name) {
    // A linear strcmp search over the 29 entries, so each lookup takes up to 29 comparisons.
    for (const auto& field : Fields())
        if (std::strcmp(field.name, name) == 0) return field;
    throw EAssertionFailed(std::string("Settings: unknown field ") + name);
}

}  // namespace glimmo::settings_detail
