// The header band and the separator field.
#include "app/gallery/gallery.h"
#include "widgets/panel/feld.h"
#include "widgets/panel/header.h"

GALLERY_PAGE(header_feld, "Header and Feld") {
    sheet.place("Header", new Header, 19200, 1560);
    sheet.place("Feld(1): separator, all four edges", new Feld, 18875, 135);
    sheet.place("Feld, taller", new Feld, 6000, 600);
}
