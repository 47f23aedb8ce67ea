/*
 * Holds the table of the main window's settings and builds their store from it.
 * CreateMainSettingsStore walks the table in order, adding one value per row with its name,
 * default and subkey, and then sets ranges on a few values by name. SettingDefault picks the
 * number or the text of a row according to its type. MainSettingsSchema hands out the same table
 * read-only, so its rows stand in the order in which the store's values were added.
 */
#include "model/settings/SettingsSchema.h"

#include <array>

namespace {
constexpr TValueClass Int = TValueClass::Integer;
constexpr TValueClass Bool = TValueClass::Boolean;
constexpr TValueClass Float = TValueClass::Float;
constexpr TValueClass Str = TValueClass::String;

// The row count is part of the type: a row too many does not compile, but a row too few leaves a
// zero-filled entry with a null name at the end, so change the count together with the rows. Of
// the last two columns one counts: the number for Int, Bool and Float, the text for Str.
constexpr std::array<TSettingDefinition, 73> kSchema{{
    {"XPMenus", "", Int, 1, ""},
    {"BackColor", "", Int, 15258821, ""},
    {"DefaultZoom", "", Int, 100, ""},
    {"MaxUndoLevel", "", Int, 30, ""},
    {"ClearUndoAfterSave", "", Int, 1, ""},
    {"CDDrive", "", Str, 0, ""},
    {"SpineDirLeft", "", Int, 1, ""},
    {"SpineDirRight", "", Int, 0, ""},
    {"SpineDirDVD", "", Int, 1, ""},
    {"PrintCutLine", "\\Print", Int, 0, ""},
    {"PrintFoldLine", "\\Print", Int, 1, ""},
    {"PrintDiskLabel", "\\Print", Int, 0, ""},
    {"Units", "\\Print", Int, 0, ""},
    {"Enabled", "\\CDDB", Int, 1, ""},
    {"Server", "\\CDDB", Str, 0, "gnudb.gnudb.org"},
    {"TitleOnSpine", "\\CDDB", Int, 1, ""},
    {"Numerate", "\\CDDB", Int, 0, ""},
    {"UseProxy", "\\CDDB", Int, 0, ""},
    {"ProxyServer", "\\CDDB", Str, 0, ""},
    {"ProxyPort", "\\CDDB", Int, 8080, ""},
    {"ShowTipOfTheDay", "", Bool, 0, ""},
    {"NextTipIndex", "", Int, 0, ""},
    {"DefaultLargePictureAction", "", Int, 1, ""},
    {"ConfigWizard", "", Bool, 0, ""},
    {"ShowSimplePrint", "", Bool, 0, ""},
    {"LastPrintLayout", "", Str, 0, ""},
    {"MeasUnit", "\\Display", Int, 0, ""},
    {"Style", "\\Display", Str, 0, "Modern Dark"},
    {"XPStyle", "\\Display", Bool, 1, ""},
    {"DefaultDPI", "", Int, 300, ""},
    {"LastLockRatio", "", Bool, 1, ""},
    {"SnapToGrid", "", Bool, 0, ""},
    {"GridSize", "", Int, 20, ""},
    {"GridDots", "", Bool, 1, ""},
    {"FirstStart", "", Bool, 1, ""},
    {"AutoCheck", "\\CheckUpdates", Bool, 0, ""},
    {"LastAutoCheck", "\\CheckUpdates", Float, 0, ""},
    {"ToolboxStates", "", Int, 31, ""},
    {"PicDlgLeft", "\\WindowPos", Int, 0, ""},
    {"PicDlgTop", "\\WindowPos", Int, 0, ""},
    {"PicDlgWidth", "\\WindowPos", Int, 0, ""},
    {"PicDlgHeight", "\\WindowPos", Int, 0, ""},
    {"TextDlgLeft", "\\WindowPos", Int, 0, ""},
    {"TextDlgTop", "\\WindowPos", Int, 0, ""},
    {"TextDlgWidth", "\\WindowPos", Int, 0, ""},
    {"TextDlgHeight", "\\WindowPos", Int, 0, ""},
    {"PrintPageNumbers", "\\Print", Bool, 1, ""},
    {"PrintBothSides", "\\Print", Bool, 1, ""},
    {"PrintReverse", "\\Print", Bool, 1, ""},
    {"LastImgFilter", "", Int, 0, ""},
    {"ShowSizeWarning", "\\Print", Bool, 1, ""},
    {"Language", "", Str, 0, ""},
    {"FileView", "\\ImageBrowser", Int, 4, ""},
    {"LastFolder", "\\ImageBrowser", Str, 0, ""},
    {"NetHome", "\\ImageBrowser", Str, 0, "https://duckduckgo.com/?ia=images&iax=images"},
    {"LastTab", "\\ImageBrowser", Int, 0, ""},
    {"KeepHistory", "\\ImageBrowser", Bool, 1, ""},
    {"AllowMoveOutside", "", Bool, 1, ""},
    {"SnapToEdges", "", Bool, 1, ""},
    {"LayoutsMoved", "", Bool, 0, ""},
    {"LastTextColor", "", Int, 0, ""},
    {"ExportBleed", "", Bool, 1, ""},
    {"TutStart", "\\Tutorials", Bool, 1, ""},
    {"TutPrint", "\\Tutorials", Bool, 1, ""},
    {"ImagesDownloaded", "", Bool, 0, ""},
    {"TutEdit", "\\Tutorials", Bool, 1, ""},
    {"DefaultBackColor", "", Bool, 1, ""},
    {"LastVersionStarted", "", Float, 0, ""},
    {"ExportBookletJoin", "", Bool, 1, ""},
    {"TextEditZoom", "", Int, 100, ""},
    {"UppercaseMenu", "", Bool, 1, ""},
    {"LayoutsMoved2", "", Bool, 0, ""},
    {"BackgroundsHomeFolder", "", Str, 0, ""},
}};

// Values whose users expect a range: a hand-edited file must not take them outside it.
struct Limits
{
    const char *name;
    int minimum;
    int maximum;
};
// Each name must also be a row of kSchema, because the value looked up for it is used without a
// check.
constexpr std::array<Limits, 4> kLimits{{
    {"MaxUndoLevel", 0, 100},
    {"GridSize", 5, 99},
    // Zooms in percent, as the zoom boxes take them.
    {"DefaultZoom", 25, 500},
    {"TextEditZoom", 25, 500},
}};
} // namespace

// The span points to a constant that lives as long as the program, so callers may keep it.
std::span<const TSettingDefinition> MainSettingsSchema()
{
    return kSchema;
}

// The row "DefaultZoom" gives the int 100, "XPStyle" the bool true, and "Style" the string "Modern
// Dark" whatever its number is.
QVariant SettingDefault(const TSettingDefinition &definition)
{
    switch (definition.type) {
    case TValueClass::Integer:
        // The cast decides the type inside the QVariant; without it an integer setting would be
        // held as a double.
        return static_cast<int>(definition.number);
    case TValueClass::Float:
        return definition.number;
    case TValueClass::Boolean:
        return definition.number != 0;
    case TValueClass::String:
    case TValueClass::Other:
        break;
    }
    // Strings arrive here by the break above, and so would any type without a case of its own.
    return QString::fromUtf8(definition.text);
}

std::unique_ptr<TRegistryCenter> CreateMainSettingsStore(std::shared_ptr<Registry> registry)
{
    auto store = std::make_unique<TRegistryCenter>(std::move(registry));
    store->SetRootKey(RC_HKEY_CURRENT_USER);
    store->SetKey(kMainSettingsKey);
    // A plain pointer borrowed from the store and used only to fill it; the caller gets ownership
    // of the store alone.
    TKeyValues *values = store->Values();
    for (const TSettingDefinition &definition : kSchema) {
        TKeyValue *item = values->Add();
        item->SetName(QString::fromLatin1(definition.name));
        item->SetDefaultValue(SettingDefault(definition));
        item->SetSubKey(QString::fromLatin1(definition.subKey));
    }
    // Ranges need a second pass, as a value can be looked up by name only once SetName has run for
    // it.
    for (const Limits &limits : kLimits)
        values->FindValue(QString::fromLatin1(limits.name))->SetLimits(limits.minimum, limits.maximum);
    return store;
}
