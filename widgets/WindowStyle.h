#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QSize>
#include <QString>

class QLabel;
class QWidget;

// The look every window of the program shares: colours, the font and the grey title labels.
namespace WindowStyle {

inline const QColor WindowColour(248, 247, 237);
inline const QColor PressedColour(255, 128, 0);
inline const QColor HotColour(255, 255, 128); // hot-tracking: under the mouse
inline const QColor TitleGrey(128, 128, 128);
inline const QColor FrameSilver(192, 192, 192);
inline const QColor LinkBlue(0, 0, 255);
// The background of a field or cell whose value is accepted but probably not meant.
inline const QColor WarningColour(255, 200, 120);

inline const QString PreferredFamily = QStringLiteral("Verdana");
// Used where Verdana is not installed: a wide sans font Debian ships, so captions laid out for
// Verdana still fit.
inline const QString FallbackFamily = QStringLiteral("DejaVu Sans");
constexpr int FontPixels = 11;
constexpr int TitlePixels = 32;

// Sizes and spacings of the window look; the windows take their geometry from here.
namespace Metrics {
constexpr int TitlePanelHeight = 69;
inline constexpr QMargins TitleMargins{16, 6, 16, 7};
constexpr int TitleSpacing = 2;
constexpr int ButtonPanelHeight = 40;
inline constexpr QMargins ButtonRowMargins{8, 5, 8, 5};
constexpr int ButtonSpacing = 8;
inline constexpr QSize ButtonMinimumSize{96, 30};
// Margins of a dialog's content, and the spacing between its rows.
inline constexpr QMargins ContentMargins{16, 8, 16, 8};
constexpr int RowSpacing = 6;
inline constexpr QSize OctetFieldSize{40, 22};
// The frame a window manager adds around a dialog (title bar above), assumed before the window
// exists and its own frame is known: a dialog is fitted to the screen with it.
inline constexpr QMargins AssumedFrameMargins{8, 32, 8, 8};
constexpr int OctetDotSpacing = 3;
} // namespace Metrics

// The family actually used: the preferred one when installed, else the fallback.
QString fontFamily();
// The window font at `pixels` pixel size.
QFont windowFont(int pixels = FontPixels, bool bold = false);

// Window colour as background and the window font, for a top-level window or a panel.
void applyWindowLook(QWidget *window);

// Grey labels: the big software code and the bold line under it.
QLabel *makeTitleCodeLabel(QWidget *parent);
QLabel *makeGreyLabel(QWidget *parent, bool bold);

// A dialog with a title and a close button only: no resizing, no help or size buttons.
void setDialogFlags(QWidget *dialog);

} // namespace WindowStyle
