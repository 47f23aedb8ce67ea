// Helpers shared by the model tests: an object that fills its rectangle with a colour,
// and settings put into the test store.
#pragma once

#include "model/objects/CDObject.h"
#include "model/services/ModelServices.h"
#include "model/settings/RegistryCenter.h"

#include <QtGui/QImage>

class TFillObject : public TCDObject
{
public:
    TFillObject(TCDSide *side, const TRect &r, QRgb color = 0xFFFF0000) : TCDObject(side), color(color)
    {
        Rect = r;
    }
    int renders = 0;
    QRgb color;

protected:
    QImage Render(int) override
    {
        ++renders;
        QImage img(ZoomedWidth(), ZoomedHeight(), QImage::Format_ARGB32);
        img.fill(color);
        return img;
    }
};

inline void SetTestSetting(const QString &name, const QVariant &value)
{
    TRegistryCenter *store = SettingsStore();
    if (!store->ValueExists(name)) {
        TKeyValue *v = store->Values()->Add();
        v->SetName(name);
        v->SetDefaultValue(value);
    }
    SetSetting(name, value);
}
