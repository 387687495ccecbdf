// The program's bitmaps, asked for by resource number or by icon key, drawn here with simple, consistent artwork.
// Pure yellow RGB(255, 255, 0) is the transparency key of every face and icon.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <optional>

namespace vb::forms {

// The bitmap of a resource number: 7 (216 x 21 banner), 11 to 14 (48 x 48 message icons on white), 701 to 704
// (118 x 26 button faces), 900 (the 16 x 16 mark of a hint bar) and the 16 x 16 command faces. Empty for a number
// the program does not carry.
std::optional<QImage> resourceBitmap(int id);
// As the run time's LoadResPicture: raises error 326 for a number the program does not carry.
QImage LoadResPicture(int id);
// The resource numbers of the 16 x 16 command faces.
const QList<int>& commandFaceIds();
// The 16 x 16 icon of an image-list key ("C_Module", "C_SubP", "V_PublicC", "S_Hit" ...); "C_NoDef" is a blank
// (the transparency key only). Empty for a key that is not an icon name of the program: the views then draw no
// picture for it.
std::optional<QImage> iconByKey(const QString& key);
// Every icon key the image lists of the program carry.
QStringList iconKeys();

}  // namespace vb::forms
