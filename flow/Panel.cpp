/*
 * Passes show and hide on to the panel's root object, if any.
 */
#include "flow/Panel.h"

void Panel::Show() const {
    if (panelObject) panelObject->SetActive(true);
}

void Panel::Hide() const {
    if (panelObject) panelObject->SetActive(false);
}
