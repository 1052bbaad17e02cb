/*
 * Shows the property page: it binds the list of properties to the IMMOBILI dataset and switches
 * items according to rules decided elsewhere. The rule methods take plain values and change
 * widgets without reading or writing a dataset, so the caller must run them again when the
 * underlying field or current property changes. The buttons are handed out as commands for the
 * case window to connect.
 */
#include "case/PropertiesPage.h"

#include "case/PageButtonEdit.h"
#include "case/PageGroup.h"
#include "case/PageItem.h"
#include "case/PageMemoEdit.h"
#include "case/core/CaseControlNames.h"
#include "case/core/CaseTextFields.h"
#include "case/core/PraticaDatasets.h"
#include "frame/UpdatesPause.h"
#include "platform/dataset/DataSet.h"
#include "ui_PropertiesPage.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

PropertiesPage::PropertiesPage(QWidget* parent)
    : GridDetailPage(parent)
    , ui(std::make_unique<Ui::PropertiesPage>())
{
    ui->setupUi(this);
    PageItem::alignGridColumns(this);
    // Hidden explicitly, which showRegister later tests with isHidden().
    ui->dxLayoutControlIMMOBILIGroupUBICAZIONEIMMOBILE->hide();
    // Hands the base class the list and its detail group. This needs the widgets that setupUi has
    // created.
    setListWidgets(ui->cxGridIMMOBILI, ui->dxLayoutControlIMMOBILIGroupDETTAGLIO);
}

// The Ui type is complete only here, as unique_ptr needs for deletion.
PropertiesPage::~PropertiesPage() = default;

QString PropertiesPage::tabSheetName() const { return QString::fromLatin1(casecontrols::cxTabSheetIMMOBILI); }

void PropertiesPage::bind(const PraticaDatasets& datasets)
{
    // "#" is the property's place in the list as shown.
    const auto ordinal = [](int row) { return QString::number(row + 1); };
    // The first column is tied to IDUNICO but shows the ordinal instead of the stored value: row 0
    // reads "1", row 4 reads "5". The number therefore belongs to the position and changes when
    // the rows are reordered.
    bindList(datasets, datasets.IMMOBILI,
        {
            { QStringLiteral("IDUNICO"), QStringLiteral("#"), 36, ordinal },
            { QStringLiteral("CATASTO"), QStringLiteral("Catasto"), 64 },
            { QStringLiteral("SEZIONE"), QStringLiteral("Sezione"), 64 },
            { QStringLiteral("FOGLIO"), QStringLiteral("Foglio"), 64 },
            { QStringLiteral("MAPPALE"), QStringLiteral("Mappale"), 80 },
            { QStringLiteral("SUB"), QStringLiteral("Sub."), 56 },
            { QStringLiteral("CATEGORIA"), QStringLiteral("Categoria"), 76 },
            { QStringLiteral("CLASSE"), QStringLiteral("Classe"), 56 },
            { QStringLiteral("CONSISTENZA"), QStringLiteral("Consistenza"), 90 },
            { QStringLiteral("RENDITA"), QStringLiteral("Rendita"), 100 },
            { QStringLiteral("DIRITTO"), QStringLiteral("Diritto"), 0 },
        });
}

// This and the accessors below return widgets owned by the page, valid as long as it lives.
QWidget* PropertiesPage::layoutControl() const { return ui->dxLayoutControlIMMOBILI; }
QWidget* PropertiesPage::leaseExpiryItem() const { return ui->dxLayoutItemDATASCADENZALOCAZIONE; }
QWidget* PropertiesPage::caseQuotaItem() const { return ui->dxLayoutDATIItemQUOTETESTO; }
QWidget* PropertiesPage::propertyQuotaItem() const { return ui->dxLayoutControlIMMOBILIItemQUOTETESTO; }
QWidget* PropertiesPage::sizeItem() const { return ui->dxLayoutControlIMMOBILIItemCONSISTENZA; }
QLabel* PropertiesPage::sizeCaption() const { return ui->dxLayoutControlIMMOBILIItemCONSISTENZACaption; }
QWidget* PropertiesPage::qualityItem() const { return ui->dxLayoutControlIMMOBILIItemQUALITA; }
QWidget* PropertiesPage::locationItem() const { return ui->dxLayoutControlIMMOBILIItemUBICAZIONE; }
QWidget* PropertiesPage::cadastralValueBox() const { return ui->cxDBTextEditVALORECATASTALE; }
PageButtonEdit* PropertiesPage::surfaceBox() const { return ui->cxDBButtonEditDATI_SUPERFICIE; }

// The item stays visible when disabled, so the layout does not move.
void PropertiesPage::setLeased(bool leased) { ui->dxLayoutItemDATASCADENZALOCAZIONE->setEnabled(leased); }

// Exactly one of the two quota items is left unhidden, as both calls use the same flag with
// opposite sense.
void PropertiesPage::setCaseLevelQuotas(bool caseLevel)
{
    ui->dxLayoutDATIItemQUOTETESTO->setVisible(caseLevel);
    ui->dxLayoutControlIMMOBILIItemQUOTETESTO->setVisible(!caseLevel);
}

// "CT" shows zone, quality and RAL and captions the size as a surface. "CF" hides those three,
// shows the location and captions the size "Consistenza:". Another value, an empty one included,
// hides both sets and keeps the surface caption. The comparison is case-sensitive.
void PropertiesPage::showRegister(const QString& catasto)
{
    // Held until the method returns, so that the separate show and hide steps do not repaint one
    // by one.
    UpdatesPause pause(ui->dxLayoutControlIMMOBILI);
    const bool land = catasto == QLatin1String("CT");
    const bool buildings = catasto == QLatin1String("CF");
    // The casts give the braced list a single element type, which the loop needs.
    for (QWidget* item : { static_cast<QWidget*>(ui->dxLayoutControlIMMOBILIItemZONAURBANISTICA),
             static_cast<QWidget*>(ui->dxLayoutControlIMMOBILIItemQUALITA),
             static_cast<QWidget*>(ui->dxLayoutControlIMMOBILIItemRAL) })
        item->setVisible(land);
    ui->dxLayoutControlIMMOBILIItemUBICAZIONE->setVisible(buildings);
    ui->dxLayoutControlIMMOBILIItemCONSISTENZACaption->setText(
        buildings ? QStringLiteral("Consistenza:") : QStringLiteral("Superficie, m²:"));
    // isHidden() reports the group's own hide flag, while isVisible() would also be false whenever
    // the page itself is not on screen. As long as the group stays hidden as the constructor left
    // it, the address group stays hidden too, even for "CF".
    ui->dxLayoutControlIMMOBILIGroupINDIRIZZO->setVisible(
        !ui->dxLayoutControlIMMOBILIGroupUBICAZIONEIMMOBILE->isHidden() && buildings);
}

// Sets the read-only state and both ways of colouring the box: the palette and the style sheet
// property. Either state can follow the other, so each colour set for a calculated value has its
// counterpart in the other branch.
void PropertiesPage::setCadastralValueCalculated(bool calculated)
{
    QWidget* box = ui->cxDBTextEditVALORECATASTALE;
    box->setProperty("readOnly", calculated);
    QPalette palette = box->palette();
    // Taken from the page and not from the box, whose own palette may still hold the tint of an
    // earlier call.
    const QPalette standard = QWidget::palette();
    if (calculated) {
        const QColor tint(240, 202, 166);
        palette.setColor(QPalette::Active, QPalette::Base, tint);
        palette.setColor(QPalette::Inactive, QPalette::Base, tint);
        palette.setColor(QPalette::Disabled, QPalette::Base, tint);
        // Gives a disabled box the normal active text colour, so a calculated value stays as
        // readable as ordinary text.
        palette.setColor(
            QPalette::Disabled, QPalette::Text, standard.color(QPalette::Active, QPalette::WindowText));
    } else {
        // Undoes the tint in all three colour groups. Leaving one out would keep the old colour
        // when the window loses focus or the box is disabled.
        palette.setColor(QPalette::Active, QPalette::Base, standard.color(QPalette::Active, QPalette::Base));
        palette.setColor(
            QPalette::Inactive, QPalette::Base, standard.color(QPalette::Inactive, QPalette::Base));
        palette.setColor(
            QPalette::Disabled, QPalette::Base, standard.color(QPalette::Active, QPalette::Button));
        palette.setColor(
            QPalette::Disabled, QPalette::Text, standard.color(QPalette::Active, QPalette::Dark));
    }
    box->setPalette(palette);
    // The skin's style sheet paints the boxes' background over the palette; its rule for
    // calculated values gives the tint, once the box is polished again.
    box->setProperty("calculatedValue", calculated);
    // A style sheet does not re-evaluate its rules when a dynamic property changes, so the
    // property has to be set before this pair of calls.
    box->style()->unpolish(box);
    box->style()->polish(box);
    box->update();
}

QList<PageCommand> PropertiesPage::commands() const
{
    using Kind = PageCommand::Kind;
    // The advanced edit entry carries more than its button: the memo, the dataset and field names,
    // and a title looked up from the memo's object name. Renaming that memo in the form therefore
    // changes the key of the lookup.
    return {
        { Kind::Operations, ui->dxLayoutControlIMMOBILIGroupGRID->headerButtons().value(0) },
        { Kind::CaseQuotas, ui->cxDBButtonEditIMMOBILIQUOTETESTO->button(0) },
        { Kind::AdvancedEdit, ui->cxDBBlobEditDESCRIZIONE->ensureAdvancedEditButton(),
            ui->cxDBBlobEditDESCRIZIONE, QStringLiteral("DATI"), QStringLiteral("IMMOBILIDESCRIZIONECONFINI"),
            casetextfields::advancedEditTitle(ui->cxDBBlobEditDESCRIZIONE->objectName()) },
        { Kind::Surface, ui->cxDBButtonEditDATI_SUPERFICIE->button(0) },
        { Kind::JoinedParcels, ui->cxDBButtonEditGRAFFATI->button(0) },
        { Kind::PlanningZone, ui->cxDBButtonEditZONAURBANISTICA->button(0) },
        { Kind::UsufructuaryAge, ui->cxDBButtonEditETA->button(0) },
        { Kind::PropertyQuotas, ui->cxDBButtonEditQUOTE->button(0) },
    };
}
