// Message texts of the series kinds: the captions of the kinds and of their gallery
// variants, and the texts they draw. Each is a process-wide string holding its English text,
// set at start-up, so that a translation can replace it.
#pragma once

#include <string>

namespace kiv {

// Gallery captions of the kinds; a carriage return splits a caption into two lines.
extern std::string KivMsg_KindLine;
extern std::string KivMsg_KindArea;
extern std::string KivMsg_KindPoint;
extern std::string KivMsg_KindHorizLine;
extern std::string KivMsg_KindHorizArea;
extern std::string KivMsg_KindBar;
extern std::string KivMsg_KindHorizBar;
extern std::string KivMsg_KindPie;
extern std::string KivMsg_KindDonut;

// Gallery variants (entry 0 of every kind changes nothing).
extern std::string KivMsg_GalleryNormal;
extern std::string KivMsg_GalleryStairs;
extern std::string KivMsg_GalleryPoints;
extern std::string KivMsg_GalleryHeight;
extern std::string KivMsg_GalleryHollow;
extern std::string KivMsg_GalleryColors;
extern std::string KivMsg_GalleryMarks;
extern std::string KivMsg_GalleryNoBorder;
extern std::string KivMsg_GalleryGradient;
extern std::string KivMsg_GalleryPoint2D;
extern std::string KivMsg_GalleryTriangle;
extern std::string KivMsg_GalleryStar;
extern std::string KivMsg_GalleryCircle;
extern std::string KivMsg_GalleryDownTriangle;
extern std::string KivMsg_GalleryCross;
extern std::string KivMsg_GalleryDiamond;
extern std::string KivMsg_GalleryNoLines;
extern std::string KivMsg_GalleryStack;
extern std::string KivMsg_GalleryStack100;
extern std::string KivMsg_GalleryPyramid;
extern std::string KivMsg_GalleryEllipse;
extern std::string KivMsg_GalleryInvPyramid;
extern std::string KivMsg_GallerySelfStacked;
extern std::string KivMsg_GallerySides;
extern std::string KivMsg_GallerySideAll;
extern std::string KivMsg_GalleryPatterns;
extern std::string KivMsg_GalleryExploded;
extern std::string KivMsg_GalleryShadow;
extern std::string KivMsg_GallerySemiPie;
extern std::string KivMsg_GalleryDarkBorder;

// The label of the pie's slice that groups the small ones.
extern std::string KivMsg_PieOther;
// The labels of the pie's sample values, in turn.
extern std::string KivMsg_PieSample1;
extern std::string KivMsg_PieSample2;
extern std::string KivMsg_PieSample3;
extern std::string KivMsg_PieSample4;
extern std::string KivMsg_PieSample5;
extern std::string KivMsg_PieSample6;
extern std::string KivMsg_PieSample7;
extern std::string KivMsg_PieSample8;

}  // namespace kiv
