/*
 * Defines, with their English texts, the strings that messages.h declares: the gallery captions of
 * the series kinds, the captions of their gallery variants, and the pie's other-slice and sample
 * labels. Each is a plain non-const std::string at namespace scope, set during static
 * initialisation, so any code may assign another text to it later. Readers such as
 * TPieOtherSlice::SliceText copy the text at each call, so a replacement shows from the next use
 * on.
 */
#include "series/messages.h"

namespace kiv {

std::string KivMsg_KindLine = "Line";
std::string KivMsg_KindArea = "Area";
std::string KivMsg_KindPoint = "Point";
// The carriage return sits between the two words, so the gallery caption breaks after Horizontal;
// the other horizontal kinds do the same.
std::string KivMsg_KindHorizLine = "Horizontal\rLine";
std::string KivMsg_KindHorizArea = "Horizontal\rArea";
std::string KivMsg_KindBar = "Bar";
std::string KivMsg_KindHorizBar = "Horizontal\rBar";
std::string KivMsg_KindPie = "Pie";
std::string KivMsg_KindDonut = "Donut";

// Captions of the gallery variants, shared by the kinds that offer the same variant.
std::string KivMsg_GalleryNormal = "Normal";
std::string KivMsg_GalleryStairs = "Stairs";
std::string KivMsg_GalleryPoints = "Points";
std::string KivMsg_GalleryHeight = "Height";
std::string KivMsg_GalleryHollow = "Hollow";
std::string KivMsg_GalleryColors = "Colors";
std::string KivMsg_GalleryMarks = "Marks";
std::string KivMsg_GalleryNoBorder = "No Border";
std::string KivMsg_GalleryGradient = "Gradient";
std::string KivMsg_GalleryPoint2D = "Point 2D";
std::string KivMsg_GalleryTriangle = "Triangle";
std::string KivMsg_GalleryStar = "Star";
std::string KivMsg_GalleryCircle = "Circle";
std::string KivMsg_GalleryDownTriangle = "Down Tri.";
std::string KivMsg_GalleryCross = "Cross";
std::string KivMsg_GalleryDiamond = "Diamond";
std::string KivMsg_GalleryNoLines = "No Lines";
std::string KivMsg_GalleryStack = "Stack";
std::string KivMsg_GalleryStack100 = "Stack 100%";
std::string KivMsg_GalleryPyramid = "Pyramid";
std::string KivMsg_GalleryEllipse = "Ellipse";
std::string KivMsg_GalleryInvPyramid = "Inv. Pyramid";
std::string KivMsg_GallerySelfStacked = "Self Stacked";
std::string KivMsg_GallerySides = "Sides";
std::string KivMsg_GallerySideAll = "Side All";
std::string KivMsg_GalleryPatterns = "Patterns";
std::string KivMsg_GalleryExploded = "Exploded";
std::string KivMsg_GalleryShadow = "Shadow";
std::string KivMsg_GallerySemiPie = "Semi Pie";
std::string KivMsg_GalleryDarkBorder = "Dark Border";

// Returned by TPieOtherSlice::SliceText whenever the rule's own text is empty, so assigning a
// translation here changes the label of the next other slice that PrepareSlices appends.
std::string KivMsg_PieOther = "Other";
// Eight labels, one for each of the eight sample values a pie asks for, since NumSampleValues
// returns 8.
std::string KivMsg_PieSample1 = "Cars";
std::string KivMsg_PieSample2 = "Phones";
std::string KivMsg_PieSample3 = "Tables";
std::string KivMsg_PieSample4 = "Monitors";
std::string KivMsg_PieSample5 = "Lamps";
std::string KivMsg_PieSample6 = "Keyboards";
std::string KivMsg_PieSample7 = "Bikes";
std::string KivMsg_PieSample8 = "Chairs";

}  // namespace kiv
