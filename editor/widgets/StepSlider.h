// A horizontal slider that moves in one step size (arrow keys, page keys, ticks).
#pragma once

class QSlider;
class QWidget;

QSlider *MakeStepSlider(QWidget *parent, const char *name, int min, int max, int step);
