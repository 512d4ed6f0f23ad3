#include "ui_mainwindow.h"

#include <QMetaObject>
#include <QSizePolicy>
#include <QString>

#include "boardpath.h"

static const char *kAppStyle =
    "p { margin : 0px; }\n"
    "QComboBox:enabled { color : #ffffff; background : transparent; border : none; "
    "border-bottom : 2px solid #8b98ab; padding : 0px 0px 0px 10px; }\n"
    "QComboBox:disabled { color : #808591; background : transparent; border : none; "
    "border-bottom : 2px solid #474f61; padding : 0px 0px 0px 10px; }\n"
    "QComboBox QAbstractItemView { background : transparent; border : 2px solid #8b98ab; outline : none; }\n"
    "QComboBox::drop-down { subcontrol-origin : padding; subcontrol-position : top left; width : 24px; "
    "border : none; padding-top : 10px; padding-right : 5px; }\n"
    "QComboBox::drop-down:enabled { image : url(/ktr1/image/arrow_down.png); max-width : 21px; max-height : 56px; }\n"
    "QComboBox::down-arrow { border : none; }\n"
    "QListView { border : none; show-decoration-selected : 1; }\n"
    "QListView::item { padding : 0px 26px; color : #ffffff; min-height : 60px; background : transparent; }\n"
    "QListView::item:selected:active { background : #30434C; }\n"
    "QCheckBox { spacing : 0px; margin-left : 20px; margin-right : 20px; }\n"
    "QCheckBox::indicator { width : 26px; height : 26px; }\n"
    "QCheckBox::indicator:unchecked, QCheckBox::indicator:unchecked:hover, "
    "QCheckBox::indicator:unchecked:pressed { image : url(/ktr1/image/Unchecked.png); }\n"
    "QCheckBox::indicator:checked, QCheckBox::indicator:checked:hover, "
    "QCheckBox::indicator:checked:pressed { image : url(/ktr1/image/Checked.png); }\n"
    "QScrollBar:vertical { border : none; width : 10px; margin : 0px; background : transparent; }\n"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background : transparent; }\n"
    "QScrollBar::handle:vertical { background : #758294; }\n"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height : 0px; }\n";

void Ui_MainWindow::setupUi(QMainWindow *window) {
    if (window->objectName().isEmpty())
        window->setObjectName("MainWindow");
    window->resize(480, 800);
    QSizePolicy sp(QSizePolicy::Fixed, QSizePolicy::Fixed);
    sp.setHorizontalStretch(0);
    sp.setVerticalStretch(0);
    sp.setHeightForWidth(window->sizePolicy().hasHeightForWidth());
    window->setSizePolicy(sp);
    // Picture paths of the sheet are board paths.
    QString sheet = QString(kAppStyle).replace("url(/ktr1/", "url(" + boardPath("/ktr1") + "/");
    window->setStyleSheet(sheet);
    centralWidget = new QWidget(window);
    centralWidget->setObjectName("centralWidget");
    centralWidget->setStyleSheet("");
    widget = new QWidget(centralWidget);
    widget->setObjectName("widget");
    widget->setGeometry(0, 0, 480, 800);
    widget->setStyleSheet("/*background : #3e4960;*/\nbackground : #000000;");
    widget->setAttribute(Qt::WA_StyledBackground, true);
    window->setCentralWidget(centralWidget);
    window->setWindowTitle(QCoreApplication::translate("MainWindow", "MainWindow"));
    QMetaObject::connectSlotsByName(window);
}
