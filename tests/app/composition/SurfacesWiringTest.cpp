#include "CompositionFixture.h"
#include "case/PageButtonEdit.h"
#include "case/Pratica.h"
#include "frame/core/SurfaceSchemes.h"
#include "support/ScriptedSurfaceDialogs.h"

#include <QAction>
#include <QMenu>

namespace {

/// The commercial-surface dialogs as the program reaches them: the criteria and the schemes from
/// the main window's menu, the surface dialog from the case window's surface box.
class SurfacesWiring : public Composition
{
protected:
    ScriptedSurfaceDialogs surfaces;
};

TEST_F(SurfacesWiring, MainWindowMenuOpensTheCriteriaAndTheSchemes)
{
    program().azione(QStringLiteral("btnCRITERISUP"))->trigger();
    ASSERT_EQ(surfaces.criteriaUses.size(), 1);
    EXPECT_EQ(surfaces.criteriaUses[0].superfici, nullptr);
    EXPECT_FALSE(surfaces.criteriaUses[0].lMultiCheck);
    EXPECT_TRUE(surfaces.criteriaUses[0].cNomeSchema.isEmpty());

    QAction* scheme = program().menuModificaSchemiSuperfici()->actions().value(0);
    ASSERT_NE(scheme, nullptr);
    scheme->trigger();
    ASSERT_EQ(surfaces.criteriaUses.size(), 2);
    EXPECT_TRUE(surfaces.criteriaUses[1].cNomeSchema.startsWith(surfaceschemes::folder() + QLatin1Char('/')));
    EXPECT_TRUE(surfaces.criteriaUses[1].cNomeSchema.endsWith(QStringLiteral(".CDS"), Qt::CaseInsensitive));
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

TEST_F(SurfacesWiring, SurfaceBoxOfTheCaseTakesTheTotal)
{
    TPraticaForm* pratica = newCase();
    ASSERT_NE(pratica, nullptr);
    pratica->pages(); // made before its controls are looked up by name
    auto* box = pratica->findChild<PageButtonEdit*>(QStringLiteral("cxDBButtonEditDATI_SUPERFICIE"));
    ASSERT_NE(box, nullptr);
    dataset::Field* superficie = pratica->ClientDataSetDATI->fieldByName(QStringLiteral("SUPERFICIE"));

    // Cancelled: nothing changes.
    box->button(0)->trigger();
    ASSERT_EQ(surfaces.surfacesLinks.size(), 1);
    EXPECT_EQ(surfaces.surfacesLinks[0].cArchivioPath, pratica->cArchivioPath);
    EXPECT_EQ(surfaces.surfacesLinks[0].ClientDataSetDATI, pratica->ClientDataSetDATI);
    EXPECT_EQ(surfaces.surfacesTotalsIn[0], 0.0);
    EXPECT_TRUE(superficie->isNull());

    surfaces.surfacesResult = true;
    surfaces.surfacesTotal = 88.5;
    box->button(0)->trigger();
    EXPECT_EQ(superficie->asDouble(), 88.5);
    EXPECT_EQ(pratica->ClientDataSetDATI->state(), dataset::DataSetState::Browse);
    EXPECT_TRUE(pratica->lPraticaModificata);

    // The dialog marks the case modified through its links.
    pratica->lPraticaModificata = false;
    surfaces.surfacesLinks.last().segnaModificata();
    EXPECT_TRUE(pratica->lPraticaModificata);
    box->button(0)->trigger();
    EXPECT_EQ(surfaces.surfacesTotalsIn.last(), 88.5);
}

} // namespace
