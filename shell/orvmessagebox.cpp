#include "shell/orvmessagebox.h"

#include "ui_orvmessagebox.h"

#include "materialwidgets/qtmaterialcheckbox.h"
#include "materialwidgets/qtmaterialflatbutton.h"
#include "materialwidgets/qtmaterialiconbutton.h"
#include "materialwidgets/qtmateriallabel.h"
#include "materialwidgets/qtmaterialtheme.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>

ORVMessageBox::ORVMessageBox(const QString &text, int width, int height, bool showCheckBox, int type, QWidget *parent)
    : MyDialog(parent), ui(new Ui::ORVMessageBox)
{
    ui->setupUi(this);
    makeFramelessPanel();

    checkBox = new QtMaterialCheckBox(nullptr);
    checkBox->setObjectName("checkBox");
    label = new QtMaterialLabel(text, nullptr, Qt::WindowFlags());
    label->setObjectName("labelText");
    label->setWordWrap(true);
    // The text takes the whole width beside the check box (the fewest lines, so that it fits the fixed height)
    // and is centred in it, with or without the check box. The label's own fixed size policy would leave the
    // space to the check box's column and push the text to the far right.
    label->setAlignment(Qt::AlignCenter);
    QSizePolicy fill(QSizePolicy::Preferred, QSizePolicy::Preferred);
    fill.setHeightForWidth(true);
    label->setSizePolicy(fill);
    // What the box says can be selected and copied (a path, a command to run) with the mouse and the label's menu.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *closeButton = new QtMaterialIconButton(QtMaterialTheme::icon("navigation", "close"), nullptr);
    closeButton->setObjectName("pushButtonClose");
    closeButton->setColor(Qt::white);
    connect(closeButton, &QtMaterialIconButton::clicked, this, &ORVMessageBox::close);

    auto *buttons = new QGridLayout;
    buttons->setSizeConstraint(QLayout::SetNoConstraint);
    auto *ok = new QtMaterialFlatButton(tr("Ok"), 7, nullptr);
    ok->setObjectName("pushButtonOk");
    connect(ok, &QtMaterialFlatButton::clicked, this, &ORVMessageBox::okPressed);
    if (type == 1 || type == 2) {
        auto *cancel = new QtMaterialFlatButton(tr("Cancel"), 5, nullptr);
        cancel->setObjectName("pushButtonCancel");
        connect(cancel, &QtMaterialFlatButton::clicked, this, &ORVMessageBox::close);
        buttons->addWidget(type == 1 ? ok : cancel, 0, 0);
        buttons->addWidget(type == 1 ? cancel : ok, 0, 1);
    } else {
        ok->setFixedWidth(100);
        buttons->addWidget(ok, 0, 0, Qt::AlignRight);
    }
    buttons->setRowStretch(1, 1);

    auto *content = new QGridLayout;
    content->setSizeConstraint(QLayout::SetNoConstraint);
    // The check box keeps its own size at the left edge.
    content->addWidget(checkBox, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    content->addWidget(label, 0, 1);
    content->setColumnStretch(1, 1);

    auto *mainLayout = new QGridLayout;
    mainLayout->setSizeConstraint(QLayout::SetNoConstraint);
    mainLayout->addWidget(closeButton, 0, 0, Qt::AlignRight | Qt::AlignTop);
    // The content fills the space between the close icon and the buttons; the label centres the text in it.
    // Centred as a whole instead, the layout would give the label the width and height of its own size hint
    // and cut a wrapped text short.
    contentLayout = content;
    mainLayout->addLayout(content, 1, 0);
    mainLayout->addLayout(buttons, 2, 0);
    mainLayout->setRowStretch(1, 1);
    setLayout(mainLayout);

    setWindowTitle(tr("Info"));
    checkBox->setVisible(showCheckBox);
    setFixedSize(width, height);
    fitText();
}

void ORVMessageBox::fitText()
{
    // The size a caller gives suits the text it expects; a text longer than that (a path and the command to run)
    // makes the box grow as far as the screen allows, and scroll beyond.
    layout()->activate();
    const QRect room = label->contentsRect();
    const QRect needed =
        label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 0), Qt::TextWordWrap, label->text());
    const int wider = qMax(0, needed.width() - room.width());
    const int taller = qMax(0, needed.height() - room.height());
    if (wider == 0 && taller == 0)
        return;
    QSize most(1366, 768);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        most = screen->availableGeometry().size();
    most -= QSize(40, 40);
    const QSize wanted(width() + wider + 2, height() + taller + 2);
    setFixedSize(wanted.boundedTo(most).expandedTo(size()));
    if (wanted.width() <= most.width() && wanted.height() <= most.height())
        return;
    // Still too long for the screen: the text scrolls in the space it has.
    auto *scroll = new QScrollArea;
    scroll->setObjectName("scrollAreaText");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    contentLayout->removeWidget(label);
    scroll->setWidget(label);
    contentLayout->addWidget(scroll, 0, 1);
    label->setAutoFillBackground(false);
    layout()->activate();
}

ORVMessageBox::~ORVMessageBox()
{
    delete ui;
}

QString ORVMessageBox::text() const
{
    return label->text();
}

void ORVMessageBox::warnIllegalDatabase()
{
    ORVMessageBox box(
        QCoreApplication::translate("MainWindow", "Illegally formatted databases,the database will be formatted!"), 450,
        160, false, 0, nullptr);
    box.exec();
}

void ORVMessageBox::okPressed()
{
    checked = checkBox->isChecked();
    accept();
}

void ORVMessageBox::paintEvent(QPaintEvent *event)
{
    paintPanel();
    MyDialog::paintEvent(event);
}
