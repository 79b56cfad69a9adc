<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>JobRecorder</name>
    <message>
        <source>nothing was sent</source>
        <translation>es wurde nichts gesendet</translation>
    </message>
    <message>
        <source>slot %1 %2 to %3</source>
        <translation>Feld %1 %2 bis %3</translation>
    </message>
    <message>
        <source>records %1 to %2</source>
        <translation>Datensätze %1 bis %2</translation>
    </message>
    <message>
        <source>job %1 to %2 was interrupted and may have printed</source>
        <translation>Auftrag %1 an %2 wurde unterbrochen und ist möglicherweise gedruckt worden</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Form (copies, increments and the printer address are not saved in the file)</source>
        <translation>Formular speichern (Exemplare, Schrittweiten und die Druckeradresse werden nicht in der Datei gespeichert)</translation>
    </message>
    <message>
        <source>grade %1 (%2): %3</source>
        <translation>Note %1 (%2): %3</translation>
    </message>
    <message>
        <source>copy %1: </source>
        <translation>Exemplar %1: </translation>
    </message>
    <message>
        <source>1 error</source>
        <translation>1 Fehler</translation>
    </message>
    <message>
        <source>%1 errors</source>
        <translation>%1 Fehler</translation>
    </message>
    <message>
        <source>1 warning</source>
        <translation>1 Warnung</translation>
    </message>
    <message>
        <source>%1 warnings</source>
        <translation>%1 Warnungen</translation>
    </message>
    <message>
        <source>holds bytes that are not UTF-8, shown as %1 to %2; they are kept as they are</source>
        <translation>enthält Bytes, die kein UTF-8 sind, dargestellt als %1 bis %2; sie bleiben unverändert erhalten</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>A data source of %1 records is open. Print record %2 only, or all %1 records?</source>
        <translation>Eine Datenquelle mit %1 Datensätzen ist geöffnet. Nur Datensatz %2 drucken oder alle %1 Datensätze?</translation>
    </message>
    <message>
        <source>Record %1</source>
        <translation>Datensatz %1</translation>
    </message>
    <message>
        <source>All %1 Records</source>
        <translation>Alle %1 Datensätze</translation>
    </message>
    <message>
        <source>Cancel Printing</source>
        <translation>Drucken abbrechen</translation>
    </message>
    <message>
        <source>No further record will be printed. Record %1 is going out now: finish it, or cut it off where it stands (the printer may print part of it)?</source>
        <translation>Es wird kein weiterer Datensatz gedruckt. Datensatz %1 wird gerade gesendet: fertig drucken oder an der aktuellen Stelle abschneiden (der Drucker druckt dann womöglich einen Teil davon)?</translation>
    </message>
    <message>
        <source>Finish Record %1</source>
        <translation>Datensatz %1 fertig drucken</translation>
    </message>
    <message>
        <source>Cut It Off</source>
        <translation>Abschneiden</translation>
    </message>
    <message>
        <source>Unsaved Changes</source>
        <translation>Nicht gespeicherte Änderungen</translation>
    </message>
    <message>
        <source>The form %1 has changes that are not saved.</source>
        <translation>Das Formular %1 hat Änderungen, die nicht gespeichert sind.</translation>
    </message>
    <message>
        <source>Save them first?</source>
        <translation>Zuerst speichern?</translation>
    </message>
    <message>
        <source>not saved: %1: %2</source>
        <translation>nicht gespeichert: %1: %2</translation>
    </message>
    <message>
        <source>Resolve Tickets in Doubt</source>
        <translation>Fragliche Tickets klären</translation>
    </message>
    <message>
        <source>In doubt: %1. Say what was found at the printer, as ranges such as 1-20,35.</source>
        <translation>Fraglich: %1. Geben Sie an, was am Drucker vorgefunden wurde, als Bereiche wie 1-20,35.</translation>
    </message>
    <message>
        <source>&amp;Printed:</source>
        <translation>&amp;Gedruckt:</translation>
    </message>
    <message>
        <source>&amp;Not printed (sent again, same numbers):</source>
        <translation>&amp;Nicht gedruckt (erneut gesendet, gleiche Nummern):</translation>
    </message>
    <message>
        <source>&amp;Void (printed again as reprints):</source>
        <translation>&amp;Ungültig (erneut als Nachdrucke gedruckt):</translation>
    </message>
    <message>
        <source>Say what was found: printed, not printed or void</source>
        <translation>Geben Sie an, was vorgefunden wurde: gedruckt, nicht gedruckt oder ungültig</translation>
    </message>
    <message>
        <source>; the bars run off the ticket</source>
        <translation>; die Striche ragen über das Ticket hinaus</translation>
    </message>
</context>
<context>
    <name>karvel::AccessibleNames</name>
    <message>
        <source>slot %1 row</source>
        <translation>Feld %1 Zeile</translation>
    </message>
    <message>
        <source>the slot&apos;s distance from the top of the ticket, in dots</source>
        <translation>Abstand des Felds vom oberen Rand des Tickets, in Punkten</translation>
    </message>
    <message>
        <source>slot %1 column</source>
        <translation>Feld %1 Spalte</translation>
    </message>
    <message>
        <source>the slot&apos;s distance from the left of the ticket, in dots</source>
        <translation>Abstand des Felds vom linken Rand des Tickets, in Punkten</translation>
    </message>
    <message>
        <source>slot %1 font</source>
        <translation>Feld %1 Schrift</translation>
    </message>
    <message>
        <source>the slot&apos;s element kind: a font, a barcode, a QR code or a graphic</source>
        <translation>Elementart des Felds: eine Schrift, ein Strichcode, ein QR-Code oder eine Grafik</translation>
    </message>
    <message>
        <source>slot %1 height</source>
        <translation>Feld %1 Höhe</translation>
    </message>
    <message>
        <source>height magnification</source>
        <translation>Vergrößerung der Höhe</translation>
    </message>
    <message>
        <source>slot %1 width</source>
        <translation>Feld %1 Breite</translation>
    </message>
    <message>
        <source>width magnification</source>
        <translation>Vergrößerung der Breite</translation>
    </message>
    <message>
        <source>slot %1 scale down</source>
        <translation>Feld %1 Verkleinerung</translation>
    </message>
    <message>
        <source>scale-down factor</source>
        <translation>Verkleinerungsfaktor</translation>
    </message>
    <message>
        <source>slot %1 rotation</source>
        <translation>Feld %1 Drehung</translation>
    </message>
    <message>
        <source>rotation in degrees</source>
        <translation>Drehung in Grad</translation>
    </message>
    <message>
        <source>slot %1 text</source>
        <translation>Feld %1 Text</translation>
    </message>
    <message>
        <source>the slot&apos;s text or data</source>
        <translation>Text oder Daten des Felds</translation>
    </message>
    <message>
        <source>slot %1 get graphics</source>
        <translation>Feld %1 Grafik laden</translation>
    </message>
    <message>
        <source>choose the slot&apos;s graphic file</source>
        <translation>Grafikdatei des Felds wählen</translation>
    </message>
    <message>
        <source>slot %1 increment</source>
        <translation>Feld %1 Schrittweite</translation>
    </message>
    <message>
        <source>how much the slot&apos;s serial number changes from ticket to ticket</source>
        <translation>um wie viel sich die Seriennummer des Felds von Ticket zu Ticket ändert</translation>
    </message>
    <message>
        <source>printer resolution</source>
        <translation>Druckerauflösung</translation>
    </message>
    <message>
        <source>dots per inch</source>
        <translation>Punkte pro Zoll</translation>
    </message>
    <message>
        <source>ticket width</source>
        <translation>Ticketbreite</translation>
    </message>
    <message>
        <source>in inches</source>
        <translation>in Zoll</translation>
    </message>
    <message>
        <source>ticket length</source>
        <translation>Ticketlänge</translation>
    </message>
    <message>
        <source>the text encoding of the job</source>
        <translation>Textkodierung des Auftrags</translation>
    </message>
    <message>
        <source>number of tickets PRINT sends</source>
        <translation>Anzahl der Tickets, die PRINT sendet</translation>
    </message>
    <message>
        <source>sends the job to the printer</source>
        <translation>sendet den Auftrag an den Drucker</translation>
    </message>
    <message>
        <source>connects to the printer address</source>
        <translation>verbindet mit der Druckeradresse</translation>
    </message>
    <message>
        <source>prints through the system&apos;s print dialog instead of the printer address</source>
        <translation>druckt über den Druckdialog des Systems statt an die Druckeradresse</translation>
    </message>
    <message>
        <source>printer address</source>
        <translation>Druckeradresse</translation>
    </message>
    <message>
        <source>the printer&apos;s IP address; its colour shows the connection</source>
        <translation>IP-Adresse des Druckers; ihre Farbe zeigt die Verbindung an</translation>
    </message>
    <message>
        <source>empties every slot&apos;s text</source>
        <translation>leert den Text aller Felder</translation>
    </message>
    <message>
        <source>saves the form to a settings file</source>
        <translation>speichert das Formular in eine Einstellungsdatei</translation>
    </message>
    <message>
        <source>restores the form from a settings file</source>
        <translation>stellt das Formular aus einer Einstellungsdatei wieder her</translation>
    </message>
    <message>
        <source>ticket code</source>
        <translation>Ticketcode</translation>
    </message>
    <message>
        <source>the printer code of the ticket; Tab types a tab, Ctrl+Tab moves on</source>
        <translation>Druckercode des Tickets; Tab fügt einen Tabulator ein, Strg+Tab springt weiter</translation>
    </message>
    <message>
        <source>status</source>
        <translation>Status</translation>
    </message>
</context>
<context>
    <name>karvel::CalibrationDialog</name>
    <message>
        <source>Printer Calibration</source>
        <translation>Druckerkalibrierung</translation>
    </message>
    <message>
        <source>Printer (address:port or &quot;queue NAME&quot;):</source>
        <translation>Drucker (Adresse:Port oder „queue NAME“):</translation>
    </message>
    <message>
        <source>Across (dots along the ticket):</source>
        <translation>Quer (Punkte entlang des Tickets):</translation>
    </message>
    <message>
        <source>Down (dots across the ticket):</source>
        <translation>Abwärts (Punkte quer zum Ticket):</translation>
    </message>
    <message>
        <source>Print the calibration ticket (the button below, or karvel send --calibration-ticket), read how far the cross at column 100, row 100 lies from where it prints, and type that in. Every job sent to this printer has its positions moved by the offset.</source>
        <translation>Drucken Sie das Kalibrierticket (mit der Schaltfläche unten oder mit karvel send --calibration-ticket), lesen Sie ab, wie weit das Kreuz bei Spalte 100, Zeile 100 von der Stelle abweicht, an der es gedruckt wird, und geben Sie das hier ein. Bei jedem Auftrag an diesen Drucker werden die Positionen um diesen Versatz verschoben.</translation>
    </message>
    <message>
        <source>Print Calibration Ticket</source>
        <translation>Kalibrierticket drucken</translation>
    </message>
    <message>
        <source>Sends the calibration ticket, at the form&apos;s resolution and size, to the printer the window prints to; the form stays as it is</source>
        <translation>Sendet das Kalibrierticket in Auflösung und Größe des Formulars an den Drucker, auf dem das Fenster druckt; das Formular bleibt unverändert</translation>
    </message>
</context>
<context>
    <name>karvel::CopyStepper</name>
    <message>
        <source>Previous copy</source>
        <translation>Vorheriges Exemplar</translation>
    </message>
    <message>
        <source>previous copy</source>
        <translation>vorheriges Exemplar</translation>
    </message>
    <message>
        <source>Next copy</source>
        <translation>Nächstes Exemplar</translation>
    </message>
    <message>
        <source>next copy</source>
        <translation>nächstes Exemplar</translation>
    </message>
    <message>
        <source>copy </source>
        <translation>Exemplar </translation>
    </message>
    <message>
        <source>Type a copy number and press Enter to show that copy</source>
        <translation>Nummer eines Exemplars eingeben und Eingabe drücken, um es anzuzeigen</translation>
    </message>
    <message>
        <source>copy shown</source>
        <translation>angezeigtes Exemplar</translation>
    </message>
    <message>
        <source>copy %1 of %2</source>
        <translation>Exemplar %1 von %2</translation>
    </message>
    <message>
        <source> of %1</source>
        <translation> von %1</translation>
    </message>
</context>
<context>
    <name>karvel::DataSourceDialog</name>
    <message>
        <source>Merge Data Source</source>
        <translation>Datenquelle für den Seriendruck</translation>
    </message>
    <message>
        <source>SQLite file, spreadsheet or postgresql://host/database</source>
        <translation>SQLite-Datei, Tabellendokument oder postgresql://host/datenbank</translation>
    </message>
    <message>
        <source>the first sheet</source>
        <translation>das erste Tabellenblatt</translation>
    </message>
    <message>
        <source>SELECT name AS &quot;msg[0]&quot;, number AS &quot;msg[1]&quot; FROM tickets</source>
        <translation>SELECT name AS &quot;msg[0]&quot;, number AS &quot;msg[1]&quot; FROM tickets</translation>
    </message>
    <message>
        <source>&amp;Source:</source>
        <translation>&amp;Quelle:</translation>
    </message>
    <message>
        <source>S&amp;heet:</source>
        <translation>Tabellen&amp;blatt:</translation>
    </message>
    <message>
        <source>&amp;Query:</source>
        <translation>Ab&amp;frage:</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>&amp;Vorschau</translation>
    </message>
    <message>
        <source>the source holds nothing</source>
        <translation>die Quelle enthält nichts</translation>
    </message>
    <message>
        <source>each column sets the control it names</source>
        <translation>jede Spalte setzt das Steuerelement, das sie nennt</translation>
    </message>
</context>
<context>
    <name>karvel::FilesFeature</name>
    <message>
        <source>no earlier session to recover</source>
        <translation>keine frühere Sitzung zum Wiederherstellen</translation>
    </message>
</context>
<context>
    <name>karvel::FindingMarkers</name>
    <message>
        <source>slot %1</source>
        <translation>Feld %1</translation>
    </message>
    <message>
        <source>ticket</source>
        <translation>Ticket</translation>
    </message>
    <message>
        <source>slot %1 error</source>
        <translation>Feld %1: Fehler</translation>
    </message>
    <message>
        <source>slot %1 warning</source>
        <translation>Feld %1: Warnung</translation>
    </message>
</context>
<context>
    <name>karvel::FormFiles</name>
    <message>
        <source>untitled</source>
        <translation>unbenannt</translation>
    </message>
    <message>
        <source>%1 (modified)</source>
        <translation>%1 (geändert)</translation>
    </message>
</context>
<context>
    <name>karvel::ImportFeature</name>
    <message>
        <source>Print jobs (*.prn *.PRN *.txt *.TXT);;All files (*)</source>
        <translation>Druckaufträge (*.prn *.PRN *.txt *.TXT);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>not imported: %1 is not a regular file of at most 1 GiB</source>
        <translation>nicht importiert: %1 ist keine reguläre Datei von höchstens 1 GiB</translation>
    </message>
    <message>
        <source>not imported: %1 holds no ticket</source>
        <translation>nicht importiert: %1 enthält kein Ticket</translation>
    </message>
    <message>
        <source>byte %1: %2</source>
        <translation>Byte %1: %2</translation>
    </message>
    <message>
        <source>slot %1: serial number from %2, increment %3</source>
        <translation>Feld %1: Seriennummer ab %2, Schrittweite %3</translation>
    </message>
    <message>
        <source>the imported form prints the ticket as the job does</source>
        <translation>das importierte Formular druckt das Ticket genau wie der Auftrag</translation>
    </message>
    <message>
        <source>Ticket 1 of %1 from %2, %3 %4: %5.</source>
        <translation>Ticket 1 von %1 aus %2, %3 %4: %5.</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>Exemplar</translation>
    </message>
    <message>
        <source>copies</source>
        <translation>Exemplare</translation>
    </message>
</context>
<context>
    <name>karvel::ImportReportDialog</name>
    <message>
        <source>Import Printer Code</source>
        <translation>Druckercode importieren</translation>
    </message>
</context>
<context>
    <name>karvel::JobLogDialog</name>
    <message>
        <source>on its way</source>
        <translation>unterwegs</translation>
    </message>
    <message>
        <source>interrupted: %1</source>
        <translation>unterbrochen: %1</translation>
    </message>
    <message>
        <source>not sent: %1</source>
        <translation>nicht gesendet: %1</translation>
    </message>
    <message>
        <source>complete</source>
        <translation>vollständig</translation>
    </message>
    <message>
        <source>failed: %1</source>
        <translation>fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>; slot %1 %2 to %3</source>
        <translation>; Feld %1 %2 bis %3</translation>
    </message>
    <message>
        <source>; records %1 to %2</source>
        <translation>; Datensätze %1 bis %2</translation>
    </message>
    <message>
        <source>; printer replied %1</source>
        <translation>; Drucker antwortete %1</translation>
    </message>
    <message>
        <source>; reprint of job %1</source>
        <translation>; Nachdruck von Auftrag %1</translation>
    </message>
    <message>
        <source>Job Log</source>
        <translation>Auftragsprotokoll</translation>
    </message>
    <message>
        <source>Job</source>
        <translation>Auftrag</translation>
    </message>
    <message>
        <source>Time (UTC)</source>
        <translation>Zeit (UTC)</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Drucker</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>Byte</translation>
    </message>
    <message>
        <source>Tickets</source>
        <translation>Anzahl Tickets</translation>
    </message>
    <message>
        <source>Bytes kept</source>
        <translation>Byte aufbewahrt</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Reprint sends the job&apos;s exact bytes again through the current printer connection. It prints the same serial numbers and does not advance them.</source>
        <translation>Nachdrucken sendet genau die Bytes des Auftrags erneut über die aktuelle Druckerverbindung. Es druckt dieselben Seriennummern und zählt sie nicht weiter.</translation>
    </message>
    <message>
        <source>Reprint</source>
        <translation>Nachdrucken</translation>
    </message>
    <message>
        <source>kept</source>
        <translation>aufbewahrt</translation>
    </message>
    <message>
        <source>too large</source>
        <translation>zu groß</translation>
    </message>
    <message>
        <source>dropped</source>
        <translation>verworfen</translation>
    </message>
    <message>
        <source>%1, run %2</source>
        <translation>%1, Lauf %2</translation>
    </message>
</context>
<context>
    <name>karvel::MenuBar</name>
    <message>
        <source>Job &amp;Log…</source>
        <translation>Auftrags&amp;protokoll…</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Printed Ticket</source>
        <translation>&amp;Gedrucktes Ticket</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>Ö&amp;ffnen…</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation>Speichern &amp;unter…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Re&amp;cover Last Session</source>
        <translation>Letzte Sitzung &amp;wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Merge Data…</source>
        <translation>Serien&amp;druck mit Daten…</translation>
    </message>
    <message>
        <source>&amp;Import Printer Code…</source>
        <translation>Druckercode &amp;importieren…</translation>
    </message>
    <message>
        <source>Undo &amp;Form Change</source>
        <translation>&amp;Formularänderung rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo Form Change</source>
        <translation>Formularänderung &amp;wiederholen</translation>
    </message>
    <message>
        <source>No Recent Files</source>
        <translation>Keine zuletzt geöffneten Dateien</translation>
    </message>
    <message>
        <source>Print R&amp;un…</source>
        <translation>Druck&amp;lauf…</translation>
    </message>
    <message>
        <source>Merge from Data&amp;base…</source>
        <translation>Serienbrief aus Daten&amp;bank…</translation>
    </message>
</context>
<context>
    <name>karvel::MergeBar</name>
    <message>
        <source>first record</source>
        <translation>erster Datensatz</translation>
    </message>
    <message>
        <source>previous record</source>
        <translation>vorheriger Datensatz</translation>
    </message>
    <message>
        <source>record shown</source>
        <translation>angezeigter Datensatz</translation>
    </message>
    <message>
        <source>next record</source>
        <translation>nächster Datensatz</translation>
    </message>
    <message>
        <source>last record</source>
        <translation>letzter Datensatz</translation>
    </message>
    <message>
        <source>Stop Merge</source>
        <translation>Seriendruck beenden</translation>
    </message>
    <message>
        <source>record %1 of %2</source>
        <translation>Datensatz %1 von %2</translation>
    </message>
</context>
<context>
    <name>karvel::MergeFeature</name>
    <message>
        <source>record %1 not sent (%2)</source>
        <translation>Datensatz %1 nicht gesendet (%2)</translation>
    </message>
    <message>
        <source>cancelled, record %1 cut off</source>
        <translation>abgebrochen, Datensatz %1 abgeschnitten</translation>
    </message>
    <message>
        <source>record %1 cut off</source>
        <translation>Datensatz %1 abgeschnitten</translation>
    </message>
    <message>
        <source>data file %1 %2</source>
        <translation>Datendatei %1 %2</translation>
    </message>
    <message>
        <source>PRINT ignored: the merge is printing its records</source>
        <translation>PRINT ignoriert: der Seriendruck druckt gerade seine Datensätze</translation>
    </message>
    <message>
        <source>a job is still on its way: PRINT again for all records once it is taken</source>
        <translation>ein Auftrag ist noch unterwegs: PRINT erneut für alle Datensätze, sobald er angenommen ist</translation>
    </message>
    <message>
        <source>Printing the merge…</source>
        <translation>Seriendruck wird gedruckt…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Printing record %1 of %2</source>
        <translation>Datensatz %1 von %2 wird gedruckt</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <source>job over 1 GiB</source>
        <translation>Auftrag über 1 GiB</translation>
    </message>
    <message>
        <source>record %1 not sent</source>
        <translation>Datensatz %1 nicht gesendet</translation>
    </message>
    <message>
        <source>cancelled: record %1 is finished, no further record is printed</source>
        <translation>abgebrochen: Datensatz %1 wird fertig gedruckt, kein weiterer Datensatz wird gedruckt</translation>
    </message>
    <message>
        <source>merge: %1</source>
        <translation>Seriendruck: %1</translation>
    </message>
    <message>
        <source>merge stopped, %1: %2</source>
        <translation>Seriendruck angehalten, %1: %2</translation>
    </message>
    <message>
        <source>no record sent</source>
        <translation>kein Datensatz gesendet</translation>
    </message>
    <message>
        <source>record %1 of %2 sent</source>
        <translation>Datensatz %1 von %2 gesendet</translation>
    </message>
    <message>
        <source>records %1 to %2 of %3 sent</source>
        <translation>Datensätze %1 bis %2 von %3 gesendet</translation>
    </message>
    <message>
        <source>no record printed</source>
        <translation>kein Datensatz gedruckt</translation>
    </message>
    <message>
        <source>record %1 printed</source>
        <translation>Datensatz %1 gedruckt</translation>
    </message>
    <message>
        <source>records %1 to %2 printed</source>
        <translation>Datensätze %1 bis %2 gedruckt</translation>
    </message>
    <message>
        <source>; record %1 was going out and may have printed (see File → Job Log…)</source>
        <translation>; Datensatz %1 wurde gerade gesendet und ist möglicherweise gedruckt worden (siehe File → Auftragsprotokoll…)</translation>
    </message>
    <message>
        <source>the merge of %1 stopped when the viewer closed unexpectedly: %2</source>
        <translation>der Seriendruck von %1 wurde angehalten, als der Viewer unerwartet beendet wurde: %2</translation>
    </message>
    <message>
        <source>Go On with the Merge?</source>
        <translation>Seriendruck fortsetzen?</translation>
    </message>
    <message>
        <source>%1.

Go on from record %2?</source>
        <translation>%1.

Ab Datensatz %2 fortsetzen?</translation>
    </message>
</context>
<context>
    <name>karvel::PositionReadout</name>
    <message>
        <source>slot %1: row %2 dots</source>
        <translation>Feld %1: Zeile %2 Punkte</translation>
    </message>
    <message>
        <source>slot %1: column %2 dots</source>
        <translation>Feld %1: Spalte %2 Punkte</translation>
    </message>
</context>
<context>
    <name>karvel::PreviewFeature</name>
    <message>
        <source>copies: at most %1 per pass, the rest are left out</source>
        <translation>Exemplare: höchstens %1 je Durchgang, die übrigen entfallen</translation>
    </message>
</context>
<context>
    <name>karvel::PrintRunDialog</name>
    <message>
        <source>Print Run</source>
        <translation>Drucklauf</translation>
    </message>
    <message>
        <source>letters, digits, &apos;-&apos;, &apos;_&apos; and &apos;.&apos;</source>
        <translation>Buchstaben, Ziffern, &apos;-&apos;, &apos;_&apos; und &apos;.&apos;</translation>
    </message>
    <message>
        <source>One a line: 192.168.1.50:9100, or queue:NAME</source>
        <translation>Einer pro Zeile: 192.168.1.50:9100 oder queue:NAME</translation>
    </message>
    <message>
        <source>as the run suits</source>
        <translation>passend zum Lauf</translation>
    </message>
    <message>
        <source> tickets</source>
        <translation> Tickets</translation>
    </message>
    <message>
        <source>Tickets:</source>
        <translation>Tickets:</translation>
    </message>
    <message>
        <source>Run &amp;name:</source>
        <translation>&amp;Name des Laufs:</translation>
    </message>
    <message>
        <source>&amp;Printers:</source>
        <translation>&amp;Drucker:</translation>
    </message>
    <message>
        <source>&amp;Block size:</source>
        <translation>&amp;Blockgröße:</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Starten</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>&amp;Anhalten</translation>
    </message>
    <message>
        <source>The blocks on their way finish; no new block starts</source>
        <translation>Die laufenden Blöcke werden noch abgeschlossen; kein neuer Block beginnt</translation>
    </message>
    <message>
        <source>Tickets</source>
        <translation>Anzahl Tickets</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Drucker</translation>
    </message>
    <message>
        <source>Blocks</source>
        <translation>Blöcke</translation>
    </message>
    <message>
        <source>Last outcome</source>
        <translation>Letztes Ergebnis</translation>
    </message>
    <message>
        <source>&amp;Resolve…</source>
        <translation>&amp;Klären…</translation>
    </message>
    <message>
        <source>: nothing sent</source>
        <translation>: nichts gesendet</translation>
    </message>
    <message>
        <source>run %1: no new block starts; the blocks on their way finish</source>
        <translation>Lauf %1: kein neuer Block beginnt; die laufenden Blöcke werden noch abgeschlossen</translation>
    </message>
    <message>
        <source>&amp;Go On</source>
        <translation>&amp;Fortsetzen</translation>
    </message>
    <message>
        <source>Run %1: %2</source>
        <translation>Lauf %1: %2</translation>
    </message>
    <message>
        <source>Run %1: %2 tickets in blocks of %3, %4</source>
        <translation>Lauf %1: %2 Tickets in Blöcken zu %3, %4</translation>
    </message>
    <message>
        <source>running</source>
        <translation>läuft</translation>
    </message>
    <message>
        <source>dropped: %1</source>
        <translation>ausgeschieden: %1</translation>
    </message>
    <message>
        <source>trying again</source>
        <translation>neuer Versuch</translation>
    </message>
    <message>
        <source>printing</source>
        <translation>druckt</translation>
    </message>
    <message>
        <source>idle</source>
        <translation>inaktiv</translation>
    </message>
    <message>
        <source>No ticket in doubt</source>
        <translation>Kein fragliches Ticket</translation>
    </message>
    <message>
        <source>In doubt: %1</source>
        <translation>Fraglich: %1</translation>
    </message>
    <message>
        <source>recorded; tickets found not printed go again with Go On</source>
        <translation>erfasst; als nicht gedruckt vorgefundene Tickets gehen mit „Fortsetzen“ erneut hinaus</translation>
    </message>
</context>
<context>
    <name>karvel::PrintRunFeature</name>
    <message>
        <source>%1 copies of each of the %2 records of the merge data, as the merge prints them</source>
        <translation>%1 Exemplare von jedem der %2 Datensätze der Seriendruckdaten, wie der Seriendruck sie druckt</translation>
    </message>
    <message>
        <source>%1 copies of the form, as PRINT sends them</source>
        <translation>%1 Exemplare des Formulars, wie PRINT sie sendet</translation>
    </message>
</context>
<context>
    <name>karvel::PrintTarget</name>
    <message>
        <source>Where PRINT sends the job: the typed IP address, or a print spooler queue</source>
        <translation>Wohin PRINT den Auftrag sendet: an die eingegebene IP-Adresse oder an eine Warteschlange des Druckspoolers</translation>
    </message>
    <message>
        <source>print target</source>
        <translation>Druckziel</translation>
    </message>
    <message>
        <source>typed IP address</source>
        <translation>eingegebene IP-Adresse</translation>
    </message>
    <message>
        <source>queue %1</source>
        <translation>Warteschlange %1</translation>
    </message>
</context>
<context>
    <name>karvel::PrintedView</name>
    <message>
        <source>Zoom of the printed ticket (Ctrl+wheel, Ctrl++, Ctrl+-, Ctrl+0 to fit); 100 % shows one printer dot on one screen pixel</source>
        <translation>Zoom des gedruckten Tickets (Strg+Mausrad, Strg++, Strg+-, Strg+0 zum Einpassen); 100 % zeigt einen Druckerpunkt auf einem Bildschirmpixel</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Einpassen</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>zoom</source>
        <translation>Zoomstufe</translation>
    </message>
    <message>
        <source>The ticket as designed, or as a printer prints it: with its calibration offset applied, as PRINT sends it there</source>
        <translation>Das Ticket wie entworfen oder wie ein Drucker es druckt: mit dessen Kalibrierversatz, so wie PRINT es dorthin sendet</translation>
    </message>
    <message>
        <source>printed as</source>
        <translation>gedruckt wie</translation>
    </message>
    <message>
        <source>as designed</source>
        <translation>wie entworfen</translation>
    </message>
    <message>
        <source>as %1 prints it (%2)</source>
        <translation>wie %1 es druckt (%2)</translation>
    </message>
    <message>
        <source>shown as designed: %1</source>
        <translation>wie entworfen gezeigt: %1</translation>
    </message>
</context>
<context>
    <name>karvel::PrintingFeature</name>
    <message>
        <source>printer reply: %1</source>
        <translation>Antwort des Druckers: %1</translation>
    </message>
    <message>
        <source>1 ticket</source>
        <translation>1 Ticket</translation>
    </message>
    <message>
        <source>%1 tickets</source>
        <translation>%1 Tickets</translation>
    </message>
    <message>
        <source>printed %1, %2 bytes</source>
        <translation>%1 gedruckt, %2 Byte</translation>
    </message>
    <message>
        <source>%1, job %2</source>
        <translation>%1, Auftrag %2</translation>
    </message>
    <message>
        <source>PRINT held until the job before it is taken</source>
        <translation>PRINT wartet, bis der vorige Auftrag angenommen ist</translation>
    </message>
    <message>
        <source>: nothing sent</source>
        <translation>: nichts gesendet</translation>
    </message>
    <message>
        <source>%1 with %2&apos;s offset %3: nothing sent</source>
        <translation>%1 mit dem Versatz %3 von %2: nichts gesendet</translation>
    </message>
    <message>
        <source>job over 1 GiB: %1 copies left out, nothing sent</source>
        <translation>Auftrag über 1 GiB: %1 Exemplare entfallen, nichts gesendet</translation>
    </message>
    <message>
        <source>handing the job to queue %1</source>
        <translation>Auftrag wird an Warteschlange %1 übergeben</translation>
    </message>
    <message>
        <source>not connected to the printer at %1</source>
        <translation>nicht mit dem Drucker unter %1 verbunden</translation>
    </message>
    <message>
        <source>job not sent: %1</source>
        <translation>Auftrag nicht gesendet: %1</translation>
    </message>
    <message>
        <source>job %1 not sent again: a job is still on its way to the printer</source>
        <translation>Auftrag %1 nicht erneut gesendet: ein Auftrag ist noch unterwegs zum Drucker</translation>
    </message>
    <message>
        <source>sending job %1 again to queue %2; serial numbers are not advanced</source>
        <translation>Auftrag %1 wird erneut an Warteschlange %2 gesendet; Seriennummern werden nicht weitergezählt</translation>
    </message>
    <message>
        <source>sending job %1 again; serial numbers are not advanced</source>
        <translation>Auftrag %1 wird erneut gesendet; Seriennummern werden nicht weitergezählt</translation>
    </message>
    <message>
        <source>job %1 not sent again: not connected to the printer</source>
        <translation>Auftrag %1 nicht erneut gesendet: nicht mit dem Drucker verbunden</translation>
    </message>
    <message>
        <source>%1; the job is not logged</source>
        <translation>%1; der Auftrag wird nicht protokolliert</translation>
    </message>
    <message>
        <source>job %1 printed again as job %2; serial numbers not advanced</source>
        <translation>Auftrag %1 erneut gedruckt als Auftrag %2; Seriennummern nicht weitergezählt</translation>
    </message>
    <message>
        <source>calibration ticket not sent: a job is still on its way to the printer</source>
        <translation>Kalibrierticket nicht gesendet: ein Auftrag ist noch unterwegs zum Drucker</translation>
    </message>
</context>
<context>
    <name>karvel::QueuePrinter</name>
    <message>
        <source>%1 submitted</source>
        <translation>%1 übergeben</translation>
    </message>
    <message>
        <source>%1 completed</source>
        <translation>%1 abgeschlossen</translation>
    </message>
</context>
<context>
    <name>karvel::RecoverOffer</name>
    <message>
        <source>Recover the last session?</source>
        <translation>Letzte Sitzung wiederherstellen?</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Verwerfen</translation>
    </message>
</context>
<context>
    <name>karvel::RunWorker</name>
    <message>
        <source>the job log cannot take the run&apos;s blocks (%1); the ledger has them all the same</source>
        <translation>das Auftragsprotokoll kann die Blöcke des Laufs nicht aufnehmen (%1); das Register enthält sie trotzdem</translation>
    </message>
    <message>
        <source>the ledger failed</source>
        <translation>das Register ist ausgefallen</translation>
    </message>
</context>
<context>
    <name>karvel::SlotDrag</name>
    <message>
        <source>slot %1: row %2, column %3 dots</source>
        <translation>Feld %1: Zeile %2, Spalte %3 Punkte</translation>
    </message>
</context>
<context>
    <name>karvel::StockFeature</name>
    <message>
        <source>&amp;Stock</source>
        <translation>&amp;Vordruck</translation>
    </message>
    <message>
        <source>Show Stock Artwork</source>
        <translation>Motiv des Vordrucks zeigen</translation>
    </message>
    <message>
        <source>No Stock</source>
        <translation>Kein Vordruck</translation>
    </message>
    <message>
        <source> (yours)</source>
        <translation> (eigener)</translation>
    </message>
    <message>
        <source>Save as Stock…</source>
        <translation>Als Vordruck speichern…</translation>
    </message>
    <message>
        <source>Artwork Opacity…</source>
        <translation>Deckkraft des Motivs…</translation>
    </message>
    <message>
        <source>Printer Calibration…</source>
        <translation>Druckerkalibrierung…</translation>
    </message>
    <message>
        <source>The stock&apos;s artwork %1 could not be read</source>
        <translation>Das Motiv %1 des Vordrucks konnte nicht gelesen werden</translation>
    </message>
    <message>
        <source>The stock was not saved: %1</source>
        <translation>Der Vordruck wurde nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>Save as Stock</source>
        <translation>Als Vordruck speichern</translation>
    </message>
    <message>
        <source>The stock&apos;s name (its size, resolution, artwork and areas are kept):</source>
        <translation>Name des Vordrucks (Größe, Auflösung, Motiv und Bereiche werden übernommen):</translation>
    </message>
    <message>
        <source>Artwork Opacity</source>
        <translation>Deckkraft des Motivs</translation>
    </message>
    <message>
        <source>Opacity of the stock&apos;s artwork (%):</source>
        <translation>Deckkraft des Vordruck-Motivs (%):</translation>
    </message>
    <message>
        <source>Print Calibration Ticket</source>
        <translation>Kalibrierticket drucken</translation>
    </message>
</context>
</TS>
