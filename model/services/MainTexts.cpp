#include "model/services/MainTexts.h"

#include <QtCore/QHash>

namespace {
const QHash<QString, QString> &Table()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("IDS_0"), QStringLiteral("Text...")},
        {QStringLiteral("IDS_1"), QStringLiteral("File format invalid!")},
        {QStringLiteral("IDS_2"), QStringLiteral("Table of content is not initialized.")},
        {QStringLiteral("IDS_3"), QStringLiteral("Printing failed: GetDIB error.")},
        {QStringLiteral("IDS_4"), QStringLiteral("Printing failed: StretchDIBits error.")},
        {QStringLiteral("IDS_5"), QStringLiteral("Printing...")},
        {QStringLiteral("IDS_6"), QStringLiteral("&Ok")},
        {QStringLiteral("IDS_7"), QStringLiteral("&Cancel")},
        {QStringLiteral("IDS_8"), QStringLiteral("File \"%s\" does not exist")},
        {QStringLiteral("IDS_9"), QStringLiteral("File \"%s\" is not Velmora file!")},
        {QStringLiteral("IDS_10"), QStringLiteral("Do you want to turn on auto check for updates option?")},
        {QStringLiteral("IDS_11"), QStringLiteral("Software will periodically check our web site for the new version of software. Don't forget to allow internet access if you use software firewall!")},
        {QStringLiteral("IDS_12"), QStringLiteral("Title")},
        {QStringLiteral("IDS_13"), QStringLiteral("Error reading image file \"%s\"")},
        {QStringLiteral("IDS_14"), QStringLiteral("Flip printed pages and feed them to the printer again.")},
        {QStringLiteral("IDS_15"), QStringLiteral("Are you sure you want to delete selected page?")},
        {QStringLiteral("IDS_16"), QStringLiteral("Press OK when ready")},
        {QStringLiteral("IDS_17"), QStringLiteral("One or more MP3/WMA files were found. Do you want to read title tag instead of filename?")},
        {QStringLiteral("IDS_18"), QStringLiteral("Exporting...")},
        {QStringLiteral("IDS_19"), QStringLiteral("Front")},
        {QStringLiteral("IDS_20"), QStringLiteral("Inside")},
        {QStringLiteral("IDS_21"), QStringLiteral("Back")},
        {QStringLiteral("IDS_22"), QStringLiteral("Disc")},
        {QStringLiteral("IDS_23"), QStringLiteral("DVD Box")},
        {QStringLiteral("IDS_24"), QStringLiteral("Booklet")},
        {QStringLiteral("IDS_25"), QStringLiteral("Business Card")},
        {QStringLiteral("IDS_26"), QStringLiteral("Sleeve")},
        {QStringLiteral("IDS_27"), QStringLiteral("(Page %d)")},
        {QStringLiteral("IDS_28"), QStringLiteral("Do you want to replace selected image? If you want to add this as a NEW image, click \"No\".")},
        {QStringLiteral("IDS_29"), QStringLiteral("Could Not Initialize TDeviceMode structure")},
        {QStringLiteral("IDS_30"), QStringLiteral("Second Disc")},
        {QStringLiteral("IDS_31"), QStringLiteral("Any Size Label")},
        {QStringLiteral("IDS_32"), QStringLiteral("cm")},
        {QStringLiteral("IDS_33"), QStringLiteral("mm")},
        {QStringLiteral("IDS_34"), QStringLiteral("\"")},
        {QStringLiteral("IDS_64"), QStringLiteral("Printer cannot be selected. Please check if it's installed properly.")},
        {QStringLiteral("IDS_118"), QStringLiteral("Use this list to select current <b>Print Layout</b> (template). You can try it right now, but you can always change it later")},
        {QStringLiteral("IDS_119"), QStringLiteral("<b>Select label</b> you wish to work on")},
        {QStringLiteral("IDS_120"), QStringLiteral("Edit your label by adding <b>texts, images, shapes</b>. Use number of tools to enhance your design")},
        {QStringLiteral("IDS_121"), QStringLiteral("You can simply drag images from <b>Image Browser</b> or from your file manager")},
        {QStringLiteral("IDS_122"), QStringLiteral("<b>Print</b> the design to your printer or <b>Export</b> it as high definition image file for professional printing service")},
        {QStringLiteral("IDS_123"), QStringLiteral("Getting Started")},
    };
    return table;
}
} // namespace

QString EnglishMainText(const QString &id)
{
    return Table().value(id);
}
