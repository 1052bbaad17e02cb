#pragma once

#include "case/ListPage.h"

class QTabWidget;

/// The page of the cadastral and mortgage documents: the list page with the four sub-pages of
/// `cxPageControlIPOCATASTALE`, 1 "Planimetrie", 2 "Visure catastali", 3 "Ispezioni
/// ipotecarie", 4 "Estratti di mappa", numbered as the documents' `TIPO`.
///
/// Each sub-page lists only the documents of its kind (a range on `TIPO`, the leading field of
/// the dataset's "TIPO;ORDINE;IDUNICO" index), has its own general considerations (DATI
/// `NOTEIPOCATASTALI1` to `4`) and offers the active-mortgage item only on sub-page 3. The tag of
/// `cxGridIPOCATASTALE` holds the index of the sub-page shown (0 to 3), from which a new
/// document takes its `TIPO`. The case window follows a sub-page change only to refresh the
/// list's detail group.
class CadastralDocumentsPage : public ListPage
{
    Q_OBJECT

public:
    explicit CadastralDocumentsPage(QWidget* parent = nullptr);

    void bind(const PraticaDatasets& datasets) override;

    QTabWidget* subPages() const { return m_subPages; }
    /// The index of the sub-page shown, 0 to 3.
    int subPageIndex() const;
    /// Shows the sub-page \a index (0 to 3).
    void setSubPageIndex(int index);
    /// Sets the list's range to the documents of the sub-page shown, as choosing the page does
    /// (binding leaves the list unranged) and as unfreezing the datasets does again; the list is
    /// put on its "PrimaryIndex" first. A range that cannot be set is reported.
    void applySubPageRange();
    /// The active-mortgage item, shown only on sub-page 3.
    QWidget* mortgageItem() const { return m_mortgage; }

private:
    void onSubPageChanged(int index);

    QTabWidget* m_subPages = nullptr;
    QWidget* m_mortgage = nullptr;
};
