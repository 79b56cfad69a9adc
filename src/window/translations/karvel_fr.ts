<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>JobRecorder</name>
    <message>
        <source>nothing was sent</source>
        <translation>rien n&apos;a été envoyé</translation>
    </message>
    <message>
        <source>slot %1 %2 to %3</source>
        <translation>champ %1 de %2 à %3</translation>
    </message>
    <message>
        <source>records %1 to %2</source>
        <translation>enregistrements %1 à %2</translation>
    </message>
    <message>
        <source>job %1 to %2 was interrupted and may have printed</source>
        <translation>la tâche %1 vers %2 a été interrompue et a peut-être été imprimée</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Save Form (copies, increments and the printer address are not saved in the file)</source>
        <translation>Enregistrer le formulaire (les copies, les incréments et l&apos;adresse de l&apos;imprimante ne sont pas enregistrés dans le fichier)</translation>
    </message>
    <message>
        <source>grade %1 (%2): %3</source>
        <translation>note %1 (%2) : %3</translation>
    </message>
    <message>
        <source>copy %1: </source>
        <translation>copie %1 : </translation>
    </message>
    <message>
        <source>1 error</source>
        <translation>1 erreur</translation>
    </message>
    <message>
        <source>%1 errors</source>
        <translation>%1 erreurs</translation>
    </message>
    <message>
        <source>1 warning</source>
        <translation>1 avertissement</translation>
    </message>
    <message>
        <source>%1 warnings</source>
        <translation>%1 avertissements</translation>
    </message>
    <message>
        <source>holds bytes that are not UTF-8, shown as %1 to %2; they are kept as they are</source>
        <translation>contient des octets qui ne sont pas de l&apos;UTF-8, affichés comme %1 à %2 ; ils sont conservés tels quels</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>A data source of %1 records is open. Print record %2 only, or all %1 records?</source>
        <translation>Une source de données de %1 enregistrements est ouverte. Imprimer seulement l&apos;enregistrement %2, ou les %1 enregistrements ?</translation>
    </message>
    <message>
        <source>Record %1</source>
        <translation>Enregistrement %1</translation>
    </message>
    <message>
        <source>All %1 Records</source>
        <translation>Les %1 enregistrements</translation>
    </message>
    <message>
        <source>Cancel Printing</source>
        <translation>Annuler l&apos;impression</translation>
    </message>
    <message>
        <source>No further record will be printed. Record %1 is going out now: finish it, or cut it off where it stands (the printer may print part of it)?</source>
        <translation>Aucun autre enregistrement ne sera imprimé. L&apos;enregistrement %1 est en cours d&apos;envoi : le terminer, ou l&apos;interrompre là où il en est (l&apos;imprimante peut en imprimer une partie) ?</translation>
    </message>
    <message>
        <source>Finish Record %1</source>
        <translation>Terminer l&apos;enregistrement %1</translation>
    </message>
    <message>
        <source>Cut It Off</source>
        <translation>L&apos;interrompre</translation>
    </message>
    <message>
        <source>Unsaved Changes</source>
        <translation>Modifications non enregistrées</translation>
    </message>
    <message>
        <source>The form %1 has changes that are not saved.</source>
        <translation>Le formulaire %1 contient des modifications non enregistrées.</translation>
    </message>
    <message>
        <source>Save them first?</source>
        <translation>Les enregistrer d&apos;abord ?</translation>
    </message>
    <message>
        <source>not saved: %1: %2</source>
        <translation>non enregistré : %1 : %2</translation>
    </message>
    <message>
        <source>Resolve Tickets in Doubt</source>
        <translation>Résoudre les tickets incertains</translation>
    </message>
    <message>
        <source>In doubt: %1. Say what was found at the printer, as ranges such as 1-20,35.</source>
        <translation>Incertains : %1. Indiquez ce qui a été constaté à l&apos;imprimante, sous forme de plages comme 1-20,35.</translation>
    </message>
    <message>
        <source>&amp;Printed:</source>
        <translation>&amp;Imprimés :</translation>
    </message>
    <message>
        <source>&amp;Not printed (sent again, same numbers):</source>
        <translation>&amp;Non imprimés (renvoyés, mêmes numéros) :</translation>
    </message>
    <message>
        <source>&amp;Void (printed again as reprints):</source>
        <translation>Annu&amp;lés (imprimés de nouveau comme réimpressions) :</translation>
    </message>
    <message>
        <source>Say what was found: printed, not printed or void</source>
        <translation>Indiquez ce qui a été constaté : imprimés, non imprimés ou annulés</translation>
    </message>
    <message>
        <source>; the bars run off the ticket</source>
        <translation> ; les barres débordent du ticket</translation>
    </message>
</context>
<context>
    <name>karvel::AccessibleNames</name>
    <message>
        <source>slot %1 row</source>
        <translation>champ %1 ligne</translation>
    </message>
    <message>
        <source>the slot&apos;s distance from the top of the ticket, in dots</source>
        <translation>distance du champ au bord supérieur du ticket, en points</translation>
    </message>
    <message>
        <source>slot %1 column</source>
        <translation>champ %1 colonne</translation>
    </message>
    <message>
        <source>the slot&apos;s distance from the left of the ticket, in dots</source>
        <translation>distance du champ au bord gauche du ticket, en points</translation>
    </message>
    <message>
        <source>slot %1 font</source>
        <translation>champ %1 police</translation>
    </message>
    <message>
        <source>the slot&apos;s element kind: a font, a barcode, a QR code or a graphic</source>
        <translation>type d&apos;élément du champ : une police, un code-barres, un code QR ou un graphique</translation>
    </message>
    <message>
        <source>slot %1 height</source>
        <translation>champ %1 hauteur</translation>
    </message>
    <message>
        <source>height magnification</source>
        <translation>agrandissement en hauteur</translation>
    </message>
    <message>
        <source>slot %1 width</source>
        <translation>champ %1 largeur</translation>
    </message>
    <message>
        <source>width magnification</source>
        <translation>agrandissement en largeur</translation>
    </message>
    <message>
        <source>slot %1 scale down</source>
        <translation>champ %1 réduction</translation>
    </message>
    <message>
        <source>scale-down factor</source>
        <translation>facteur de réduction</translation>
    </message>
    <message>
        <source>slot %1 rotation</source>
        <translation>champ %1 rotation</translation>
    </message>
    <message>
        <source>rotation in degrees</source>
        <translation>rotation en degrés</translation>
    </message>
    <message>
        <source>slot %1 text</source>
        <translation>champ %1 texte</translation>
    </message>
    <message>
        <source>the slot&apos;s text or data</source>
        <translation>texte ou données du champ</translation>
    </message>
    <message>
        <source>slot %1 get graphics</source>
        <translation>champ %1 charger un graphique</translation>
    </message>
    <message>
        <source>choose the slot&apos;s graphic file</source>
        <translation>choisir le fichier graphique du champ</translation>
    </message>
    <message>
        <source>slot %1 increment</source>
        <translation>champ %1 incrément</translation>
    </message>
    <message>
        <source>how much the slot&apos;s serial number changes from ticket to ticket</source>
        <translation>de combien le numéro de série du champ change d&apos;un ticket à l&apos;autre</translation>
    </message>
    <message>
        <source>printer resolution</source>
        <translation>résolution de l&apos;imprimante</translation>
    </message>
    <message>
        <source>dots per inch</source>
        <translation>points par pouce</translation>
    </message>
    <message>
        <source>ticket width</source>
        <translation>largeur du ticket</translation>
    </message>
    <message>
        <source>in inches</source>
        <translation>en pouces</translation>
    </message>
    <message>
        <source>ticket length</source>
        <translation>longueur du ticket</translation>
    </message>
    <message>
        <source>the text encoding of the job</source>
        <translation>encodage du texte de la tâche</translation>
    </message>
    <message>
        <source>number of tickets PRINT sends</source>
        <translation>nombre de tickets envoyés par PRINT</translation>
    </message>
    <message>
        <source>sends the job to the printer</source>
        <translation>envoie la tâche à l&apos;imprimante</translation>
    </message>
    <message>
        <source>connects to the printer address</source>
        <translation>se connecte à l&apos;adresse de l&apos;imprimante</translation>
    </message>
    <message>
        <source>prints through the system&apos;s print dialog instead of the printer address</source>
        <translation>imprime via la boîte de dialogue d&apos;impression du système au lieu de l&apos;adresse de l&apos;imprimante</translation>
    </message>
    <message>
        <source>printer address</source>
        <translation>adresse de l&apos;imprimante</translation>
    </message>
    <message>
        <source>the printer&apos;s IP address; its colour shows the connection</source>
        <translation>adresse IP de l&apos;imprimante ; sa couleur indique l&apos;état de la connexion</translation>
    </message>
    <message>
        <source>empties every slot&apos;s text</source>
        <translation>vide le texte de tous les champs</translation>
    </message>
    <message>
        <source>saves the form to a settings file</source>
        <translation>enregistre le formulaire dans un fichier de réglages</translation>
    </message>
    <message>
        <source>restores the form from a settings file</source>
        <translation>restaure le formulaire à partir d&apos;un fichier de réglages</translation>
    </message>
    <message>
        <source>ticket code</source>
        <translation>code du ticket</translation>
    </message>
    <message>
        <source>the printer code of the ticket; Tab types a tab, Ctrl+Tab moves on</source>
        <translation>code d&apos;imprimante du ticket ; Tab insère une tabulation, Ctrl+Tab passe au suivant</translation>
    </message>
    <message>
        <source>status</source>
        <translation>état</translation>
    </message>
</context>
<context>
    <name>karvel::CalibrationDialog</name>
    <message>
        <source>Printer Calibration</source>
        <translation>Étalonnage de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Printer (address:port or &quot;queue NAME&quot;):</source>
        <translation>Imprimante (adresse:port ou « queue NOM ») :</translation>
    </message>
    <message>
        <source>Across (dots along the ticket):</source>
        <translation>En travers (points le long du ticket) :</translation>
    </message>
    <message>
        <source>Down (dots across the ticket):</source>
        <translation>Vers le bas (points en travers du ticket) :</translation>
    </message>
    <message>
        <source>Print the calibration ticket (the button below, or karvel send --calibration-ticket), read how far the cross at column 100, row 100 lies from where it prints, and type that in. Every job sent to this printer has its positions moved by the offset.</source>
        <translation>Imprimez le ticket d&apos;étalonnage (avec le bouton ci-dessous, ou karvel send --calibration-ticket), mesurez l&apos;écart entre la croix en colonne 100, ligne 100 et l&apos;endroit où elle est imprimée, puis saisissez-le ici. Chaque tâche envoyée à cette imprimante voit ses positions décalées d&apos;autant.</translation>
    </message>
    <message>
        <source>Print Calibration Ticket</source>
        <translation>Imprimer le ticket d&apos;étalonnage</translation>
    </message>
    <message>
        <source>Sends the calibration ticket, at the form&apos;s resolution and size, to the printer the window prints to; the form stays as it is</source>
        <translation>Envoie le ticket d&apos;étalonnage, à la résolution et à la taille du formulaire, à l&apos;imprimante sur laquelle imprime la fenêtre ; le formulaire reste inchangé</translation>
    </message>
</context>
<context>
    <name>karvel::CopyStepper</name>
    <message>
        <source>Previous copy</source>
        <translation>Copie précédente</translation>
    </message>
    <message>
        <source>previous copy</source>
        <translation>copie précédente</translation>
    </message>
    <message>
        <source>Next copy</source>
        <translation>Copie suivante</translation>
    </message>
    <message>
        <source>next copy</source>
        <translation>copie suivante</translation>
    </message>
    <message>
        <source>copy </source>
        <translation>copie </translation>
    </message>
    <message>
        <source>Type a copy number and press Enter to show that copy</source>
        <translation>Saisissez un numéro de copie et appuyez sur Entrée pour afficher cette copie</translation>
    </message>
    <message>
        <source>copy shown</source>
        <translation>copie affichée</translation>
    </message>
    <message>
        <source>copy %1 of %2</source>
        <translation>copie %1 sur %2</translation>
    </message>
    <message>
        <source> of %1</source>
        <translation> sur %1</translation>
    </message>
</context>
<context>
    <name>karvel::DataSourceDialog</name>
    <message>
        <source>Merge Data Source</source>
        <translation>Source de données de la fusion</translation>
    </message>
    <message>
        <source>SQLite file, spreadsheet or postgresql://host/database</source>
        <translation>Fichier SQLite, classeur ou postgresql://hôte/base</translation>
    </message>
    <message>
        <source>the first sheet</source>
        <translation>la première feuille</translation>
    </message>
    <message>
        <source>SELECT name AS &quot;msg[0]&quot;, number AS &quot;msg[1]&quot; FROM tickets</source>
        <translation>SELECT name AS &quot;msg[0]&quot;, number AS &quot;msg[1]&quot; FROM tickets</translation>
    </message>
    <message>
        <source>&amp;Source:</source>
        <translation>&amp;Source :</translation>
    </message>
    <message>
        <source>S&amp;heet:</source>
        <translation>&amp;Feuille :</translation>
    </message>
    <message>
        <source>&amp;Query:</source>
        <translation>&amp;Requête :</translation>
    </message>
    <message>
        <source>&amp;Preview</source>
        <translation>A&amp;perçu</translation>
    </message>
    <message>
        <source>the source holds nothing</source>
        <translation>la source ne contient rien</translation>
    </message>
    <message>
        <source>each column sets the control it names</source>
        <translation>chaque colonne règle le contrôle qu’elle nomme</translation>
    </message>
</context>
<context>
    <name>karvel::FilesFeature</name>
    <message>
        <source>no earlier session to recover</source>
        <translation>aucune session antérieure à restaurer</translation>
    </message>
</context>
<context>
    <name>karvel::FindingMarkers</name>
    <message>
        <source>slot %1</source>
        <translation>champ %1</translation>
    </message>
    <message>
        <source>ticket</source>
        <translation>ticket</translation>
    </message>
    <message>
        <source>slot %1 error</source>
        <translation>champ %1 : erreur</translation>
    </message>
    <message>
        <source>slot %1 warning</source>
        <translation>champ %1 : avertissement</translation>
    </message>
</context>
<context>
    <name>karvel::FormFiles</name>
    <message>
        <source>untitled</source>
        <translation>sans titre</translation>
    </message>
    <message>
        <source>%1 (modified)</source>
        <translation>%1 (modifié)</translation>
    </message>
</context>
<context>
    <name>karvel::ImportFeature</name>
    <message>
        <source>Print jobs (*.prn *.PRN *.txt *.TXT);;All files (*)</source>
        <translation>Tâches d&apos;impression (*.prn *.PRN *.txt *.TXT);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>not imported: %1 is not a regular file of at most 1 GiB</source>
        <translation>non importé : %1 n&apos;est pas un fichier ordinaire d&apos;au plus 1 Gio</translation>
    </message>
    <message>
        <source>not imported: %1 holds no ticket</source>
        <translation>non importé : %1 ne contient aucun ticket</translation>
    </message>
    <message>
        <source>byte %1: %2</source>
        <translation>octet %1 : %2</translation>
    </message>
    <message>
        <source>slot %1: serial number from %2, increment %3</source>
        <translation>champ %1 : numéro de série à partir de %2, incrément %3</translation>
    </message>
    <message>
        <source>the imported form prints the ticket as the job does</source>
        <translation>le formulaire importé imprime le ticket comme la tâche</translation>
    </message>
    <message>
        <source>Ticket 1 of %1 from %2, %3 %4: %5.</source>
        <translation>Ticket 1 sur %1 de %2, %3 %4 : %5.</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copie</translation>
    </message>
    <message>
        <source>copies</source>
        <translation>copies</translation>
    </message>
</context>
<context>
    <name>karvel::ImportReportDialog</name>
    <message>
        <source>Import Printer Code</source>
        <translation>Importer du code d&apos;imprimante</translation>
    </message>
</context>
<context>
    <name>karvel::JobLogDialog</name>
    <message>
        <source>on its way</source>
        <translation>en cours</translation>
    </message>
    <message>
        <source>interrupted: %1</source>
        <translation>interrompu : %1</translation>
    </message>
    <message>
        <source>not sent: %1</source>
        <translation>non envoyé : %1</translation>
    </message>
    <message>
        <source>complete</source>
        <translation>terminé</translation>
    </message>
    <message>
        <source>failed: %1</source>
        <translation>échec : %1</translation>
    </message>
    <message>
        <source>; slot %1 %2 to %3</source>
        <translation> ; champ %1 de %2 à %3</translation>
    </message>
    <message>
        <source>; records %1 to %2</source>
        <translation> ; enregistrements %1 à %2</translation>
    </message>
    <message>
        <source>; printer replied %1</source>
        <translation> ; l&apos;imprimante a répondu %1</translation>
    </message>
    <message>
        <source>; reprint of job %1</source>
        <translation> ; réimpression de la tâche %1</translation>
    </message>
    <message>
        <source>Job Log</source>
        <translation>Journal des tâches</translation>
    </message>
    <message>
        <source>Job</source>
        <translation>Tâche</translation>
    </message>
    <message>
        <source>Time (UTC)</source>
        <translation>Heure (UTC)</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Imprimante</translation>
    </message>
    <message>
        <source>Bytes</source>
        <translation>Octets</translation>
    </message>
    <message>
        <source>Tickets</source>
        <translation>Nombre de tickets</translation>
    </message>
    <message>
        <source>Bytes kept</source>
        <translation>Octets conservés</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Résultat</translation>
    </message>
    <message>
        <source>Reprint sends the job&apos;s exact bytes again through the current printer connection. It prints the same serial numbers and does not advance them.</source>
        <translation>Réimprimer renvoie exactement les octets de la tâche par la connexion actuelle à l&apos;imprimante. Les mêmes numéros de série sont imprimés, sans être incrémentés.</translation>
    </message>
    <message>
        <source>Reprint</source>
        <translation>Réimprimer</translation>
    </message>
    <message>
        <source>kept</source>
        <translation>conservé</translation>
    </message>
    <message>
        <source>too large</source>
        <translation>trop grand</translation>
    </message>
    <message>
        <source>dropped</source>
        <translation>supprimé</translation>
    </message>
    <message>
        <source>%1, run %2</source>
        <translation>%1, tirage %2</translation>
    </message>
</context>
<context>
    <name>karvel::MenuBar</name>
    <message>
        <source>Job &amp;Log…</source>
        <translation>&amp;Journal des tâches…</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Affichage</translation>
    </message>
    <message>
        <source>&amp;Printed Ticket</source>
        <translation>Ticket &amp;imprimé</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>&amp;Ouvrir…</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation>Enregistrer &amp;sous…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>Fichiers &amp;récents</translation>
    </message>
    <message>
        <source>Re&amp;cover Last Session</source>
        <translation>Restaurer la &amp;dernière session</translation>
    </message>
    <message>
        <source>&amp;Merge Data…</source>
        <translation>&amp;Fusionner des données…</translation>
    </message>
    <message>
        <source>&amp;Import Printer Code…</source>
        <translation>&amp;Importer du code d&apos;imprimante…</translation>
    </message>
    <message>
        <source>Undo &amp;Form Change</source>
        <translation>Annuler la &amp;modification du formulaire</translation>
    </message>
    <message>
        <source>&amp;Redo Form Change</source>
        <translation>&amp;Rétablir la modification du formulaire</translation>
    </message>
    <message>
        <source>No Recent Files</source>
        <translation>Aucun fichier récent</translation>
    </message>
    <message>
        <source>Print R&amp;un…</source>
        <translation>&amp;Tirage…</translation>
    </message>
    <message>
        <source>Merge from Data&amp;base…</source>
        <translation>Fusionner depuis une &amp;base de données…</translation>
    </message>
</context>
<context>
    <name>karvel::MergeBar</name>
    <message>
        <source>first record</source>
        <translation>premier enregistrement</translation>
    </message>
    <message>
        <source>previous record</source>
        <translation>enregistrement précédent</translation>
    </message>
    <message>
        <source>record shown</source>
        <translation>enregistrement affiché</translation>
    </message>
    <message>
        <source>next record</source>
        <translation>enregistrement suivant</translation>
    </message>
    <message>
        <source>last record</source>
        <translation>dernier enregistrement</translation>
    </message>
    <message>
        <source>Stop Merge</source>
        <translation>Arrêter la fusion</translation>
    </message>
    <message>
        <source>record %1 of %2</source>
        <translation>enregistrement %1 sur %2</translation>
    </message>
</context>
<context>
    <name>karvel::MergeFeature</name>
    <message>
        <source>record %1 not sent (%2)</source>
        <translation>enregistrement %1 non envoyé (%2)</translation>
    </message>
    <message>
        <source>cancelled, record %1 cut off</source>
        <translation>annulé, enregistrement %1 interrompu</translation>
    </message>
    <message>
        <source>record %1 cut off</source>
        <translation>enregistrement %1 interrompu</translation>
    </message>
    <message>
        <source>data file %1 %2</source>
        <translation>fichier de données %1 %2</translation>
    </message>
    <message>
        <source>PRINT ignored: the merge is printing its records</source>
        <translation>PRINT ignoré : la fusion imprime ses enregistrements</translation>
    </message>
    <message>
        <source>a job is still on its way: PRINT again for all records once it is taken</source>
        <translation>une tâche est encore en cours : PRINT de nouveau pour tous les enregistrements une fois celle-ci prise en charge</translation>
    </message>
    <message>
        <source>Printing the merge…</source>
        <translation>Impression de la fusion…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Printing record %1 of %2</source>
        <translation>Impression de l&apos;enregistrement %1 sur %2</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>annulé</translation>
    </message>
    <message>
        <source>job over 1 GiB</source>
        <translation>tâche de plus de 1 Gio</translation>
    </message>
    <message>
        <source>record %1 not sent</source>
        <translation>enregistrement %1 non envoyé</translation>
    </message>
    <message>
        <source>cancelled: record %1 is finished, no further record is printed</source>
        <translation>annulé : l&apos;enregistrement %1 est achevé, aucun autre enregistrement n&apos;est imprimé</translation>
    </message>
    <message>
        <source>merge: %1</source>
        <translation>fusion : %1</translation>
    </message>
    <message>
        <source>merge stopped, %1: %2</source>
        <translation>fusion arrêtée, %1 : %2</translation>
    </message>
    <message>
        <source>no record sent</source>
        <translation>aucun enregistrement envoyé</translation>
    </message>
    <message>
        <source>record %1 of %2 sent</source>
        <translation>enregistrement %1 sur %2 envoyé</translation>
    </message>
    <message>
        <source>records %1 to %2 of %3 sent</source>
        <translation>enregistrements %1 à %2 sur %3 envoyés</translation>
    </message>
    <message>
        <source>no record printed</source>
        <translation>aucun enregistrement imprimé</translation>
    </message>
    <message>
        <source>record %1 printed</source>
        <translation>enregistrement %1 imprimé</translation>
    </message>
    <message>
        <source>records %1 to %2 printed</source>
        <translation>enregistrements %1 à %2 imprimés</translation>
    </message>
    <message>
        <source>; record %1 was going out and may have printed (see File → Job Log…)</source>
        <translation> ; l&apos;enregistrement %1 était en cours d&apos;envoi et a peut-être été imprimé (voir File → Journal des tâches…)</translation>
    </message>
    <message>
        <source>the merge of %1 stopped when the viewer closed unexpectedly: %2</source>
        <translation>la fusion de %1 s&apos;est arrêtée lorsque le visualiseur s&apos;est fermé de manière inattendue : %2</translation>
    </message>
    <message>
        <source>Go On with the Merge?</source>
        <translation>Poursuivre la fusion ?</translation>
    </message>
    <message>
        <source>%1.

Go on from record %2?</source>
        <translation>%1.

Reprendre à partir de l&apos;enregistrement %2 ?</translation>
    </message>
</context>
<context>
    <name>karvel::PositionReadout</name>
    <message>
        <source>slot %1: row %2 dots</source>
        <translation>champ %1 : ligne %2 points</translation>
    </message>
    <message>
        <source>slot %1: column %2 dots</source>
        <translation>champ %1 : colonne %2 points</translation>
    </message>
</context>
<context>
    <name>karvel::PreviewFeature</name>
    <message>
        <source>copies: at most %1 per pass, the rest are left out</source>
        <translation>copies : au plus %1 par passe, les autres sont omises</translation>
    </message>
</context>
<context>
    <name>karvel::PrintRunDialog</name>
    <message>
        <source>Print Run</source>
        <translation>Tirage</translation>
    </message>
    <message>
        <source>letters, digits, &apos;-&apos;, &apos;_&apos; and &apos;.&apos;</source>
        <translation>lettres, chiffres, &apos;-&apos;, &apos;_&apos; et &apos;.&apos;</translation>
    </message>
    <message>
        <source>One a line: 192.168.1.50:9100, or queue:NAME</source>
        <translation>Une par ligne : 192.168.1.50:9100, ou queue:NOM</translation>
    </message>
    <message>
        <source>as the run suits</source>
        <translation>adaptée au tirage</translation>
    </message>
    <message>
        <source> tickets</source>
        <translation> tickets</translation>
    </message>
    <message>
        <source>Tickets:</source>
        <translation>Tickets :</translation>
    </message>
    <message>
        <source>Run &amp;name:</source>
        <translation>&amp;Nom du tirage :</translation>
    </message>
    <message>
        <source>&amp;Printers:</source>
        <translation>&amp;Imprimantes :</translation>
    </message>
    <message>
        <source>&amp;Block size:</source>
        <translation>Taille des &amp;blocs :</translation>
    </message>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Démarrer</translation>
    </message>
    <message>
        <source>S&amp;top</source>
        <translation>&amp;Arrêter</translation>
    </message>
    <message>
        <source>The blocks on their way finish; no new block starts</source>
        <translation>Les blocs en cours se terminent ; aucun nouveau bloc ne démarre</translation>
    </message>
    <message>
        <source>Tickets</source>
        <translation>Nombre de tickets</translation>
    </message>
    <message>
        <source>State</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>Imprimante</translation>
    </message>
    <message>
        <source>Blocks</source>
        <translation>Blocs</translation>
    </message>
    <message>
        <source>Last outcome</source>
        <translation>Dernier résultat</translation>
    </message>
    <message>
        <source>&amp;Resolve…</source>
        <translation>&amp;Résoudre…</translation>
    </message>
    <message>
        <source>: nothing sent</source>
        <translation> : rien envoyé</translation>
    </message>
    <message>
        <source>run %1: no new block starts; the blocks on their way finish</source>
        <translation>tirage %1 : aucun nouveau bloc ne démarre ; les blocs en cours se terminent</translation>
    </message>
    <message>
        <source>&amp;Go On</source>
        <translation>&amp;Poursuivre</translation>
    </message>
    <message>
        <source>Run %1: %2</source>
        <translation>Tirage %1 : %2</translation>
    </message>
    <message>
        <source>Run %1: %2 tickets in blocks of %3, %4</source>
        <translation>Tirage %1 : %2 tickets en blocs de %3, %4</translation>
    </message>
    <message>
        <source>running</source>
        <translation>en cours</translation>
    </message>
    <message>
        <source>dropped: %1</source>
        <translation>écartée : %1</translation>
    </message>
    <message>
        <source>trying again</source>
        <translation>nouvel essai</translation>
    </message>
    <message>
        <source>printing</source>
        <translation>imprime</translation>
    </message>
    <message>
        <source>idle</source>
        <translation>inactive</translation>
    </message>
    <message>
        <source>No ticket in doubt</source>
        <translation>Aucun ticket incertain</translation>
    </message>
    <message>
        <source>In doubt: %1</source>
        <translation>Incertains : %1</translation>
    </message>
    <message>
        <source>recorded; tickets found not printed go again with Go On</source>
        <translation>enregistré ; les tickets constatés non imprimés repartent avec « Poursuivre »</translation>
    </message>
</context>
<context>
    <name>karvel::PrintRunFeature</name>
    <message>
        <source>%1 copies of each of the %2 records of the merge data, as the merge prints them</source>
        <translation>%1 copies de chacun des %2 enregistrements des données de fusion, comme la fusion les imprime</translation>
    </message>
    <message>
        <source>%1 copies of the form, as PRINT sends them</source>
        <translation>%1 copies du formulaire, comme PRINT les envoie</translation>
    </message>
</context>
<context>
    <name>karvel::PrintTarget</name>
    <message>
        <source>Where PRINT sends the job: the typed IP address, or a print spooler queue</source>
        <translation>Où PRINT envoie la tâche : à l&apos;adresse IP saisie ou à une file d&apos;attente du spouleur d&apos;impression</translation>
    </message>
    <message>
        <source>print target</source>
        <translation>cible d&apos;impression</translation>
    </message>
    <message>
        <source>typed IP address</source>
        <translation>adresse IP saisie</translation>
    </message>
    <message>
        <source>queue %1</source>
        <translation>file d&apos;attente %1</translation>
    </message>
</context>
<context>
    <name>karvel::PrintedView</name>
    <message>
        <source>Zoom of the printed ticket (Ctrl+wheel, Ctrl++, Ctrl+-, Ctrl+0 to fit); 100 % shows one printer dot on one screen pixel</source>
        <translation>Zoom du ticket imprimé (Ctrl+molette, Ctrl++, Ctrl+-, Ctrl+0 pour ajuster) ; 100 % montre un point d&apos;imprimante sur un pixel d&apos;écran</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Ajuster</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>zoom</source>
        <translation>niveau de zoom</translation>
    </message>
    <message>
        <source>The ticket as designed, or as a printer prints it: with its calibration offset applied, as PRINT sends it there</source>
        <translation>Le ticket tel que conçu, ou tel qu&apos;une imprimante l&apos;imprime : avec son décalage d&apos;étalonnage appliqué, comme PRINT l&apos;y envoie</translation>
    </message>
    <message>
        <source>printed as</source>
        <translation>imprimé comme</translation>
    </message>
    <message>
        <source>as designed</source>
        <translation>tel que conçu</translation>
    </message>
    <message>
        <source>as %1 prints it (%2)</source>
        <translation>tel que %1 l&apos;imprime (%2)</translation>
    </message>
    <message>
        <source>shown as designed: %1</source>
        <translation>affiché tel que conçu : %1</translation>
    </message>
</context>
<context>
    <name>karvel::PrintingFeature</name>
    <message>
        <source>printer reply: %1</source>
        <translation>réponse de l&apos;imprimante : %1</translation>
    </message>
    <message>
        <source>1 ticket</source>
        <translation>1 ticket</translation>
    </message>
    <message>
        <source>%1 tickets</source>
        <translation>%1 tickets</translation>
    </message>
    <message>
        <source>printed %1, %2 bytes</source>
        <translation>%1 imprimé(s), %2 octets</translation>
    </message>
    <message>
        <source>%1, job %2</source>
        <translation>%1, tâche %2</translation>
    </message>
    <message>
        <source>PRINT held until the job before it is taken</source>
        <translation>PRINT attend que la tâche précédente soit prise en charge</translation>
    </message>
    <message>
        <source>: nothing sent</source>
        <translation> : rien envoyé</translation>
    </message>
    <message>
        <source>%1 with %2&apos;s offset %3: nothing sent</source>
        <translation>%1 avec le décalage %3 de %2 : rien envoyé</translation>
    </message>
    <message>
        <source>job over 1 GiB: %1 copies left out, nothing sent</source>
        <translation>tâche de plus de 1 Gio : %1 copies omises, rien envoyé</translation>
    </message>
    <message>
        <source>handing the job to queue %1</source>
        <translation>remise de la tâche à la file d&apos;attente %1</translation>
    </message>
    <message>
        <source>not connected to the printer at %1</source>
        <translation>pas connecté à l&apos;imprimante à %1</translation>
    </message>
    <message>
        <source>job not sent: %1</source>
        <translation>tâche non envoyée : %1</translation>
    </message>
    <message>
        <source>job %1 not sent again: a job is still on its way to the printer</source>
        <translation>tâche %1 non renvoyée : une tâche est encore en route vers l&apos;imprimante</translation>
    </message>
    <message>
        <source>sending job %1 again to queue %2; serial numbers are not advanced</source>
        <translation>renvoi de la tâche %1 à la file d&apos;attente %2 ; les numéros de série ne sont pas incrémentés</translation>
    </message>
    <message>
        <source>sending job %1 again; serial numbers are not advanced</source>
        <translation>renvoi de la tâche %1 ; les numéros de série ne sont pas incrémentés</translation>
    </message>
    <message>
        <source>job %1 not sent again: not connected to the printer</source>
        <translation>tâche %1 non renvoyée : pas connecté à l&apos;imprimante</translation>
    </message>
    <message>
        <source>%1; the job is not logged</source>
        <translation>%1 ; la tâche n&apos;est pas journalisée</translation>
    </message>
    <message>
        <source>job %1 printed again as job %2; serial numbers not advanced</source>
        <translation>tâche %1 réimprimée comme tâche %2 ; numéros de série non incrémentés</translation>
    </message>
    <message>
        <source>calibration ticket not sent: a job is still on its way to the printer</source>
        <translation>ticket d&apos;étalonnage non envoyé : une tâche est encore en route vers l&apos;imprimante</translation>
    </message>
</context>
<context>
    <name>karvel::QueuePrinter</name>
    <message>
        <source>%1 submitted</source>
        <translation>%1 soumise</translation>
    </message>
    <message>
        <source>%1 completed</source>
        <translation>%1 terminée</translation>
    </message>
</context>
<context>
    <name>karvel::RecoverOffer</name>
    <message>
        <source>Recover the last session?</source>
        <translation>Restaurer la dernière session ?</translation>
    </message>
    <message>
        <source>Recover</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Ignorer</translation>
    </message>
</context>
<context>
    <name>karvel::RunWorker</name>
    <message>
        <source>the job log cannot take the run&apos;s blocks (%1); the ledger has them all the same</source>
        <translation>le journal des tâches ne peut pas recevoir les blocs du tirage (%1) ; le registre les contient quand même</translation>
    </message>
    <message>
        <source>the ledger failed</source>
        <translation>le registre a échoué</translation>
    </message>
</context>
<context>
    <name>karvel::SlotDrag</name>
    <message>
        <source>slot %1: row %2, column %3 dots</source>
        <translation>champ %1 : ligne %2, colonne %3 points</translation>
    </message>
</context>
<context>
    <name>karvel::StockFeature</name>
    <message>
        <source>&amp;Stock</source>
        <translation>&amp;Support</translation>
    </message>
    <message>
        <source>Show Stock Artwork</source>
        <translation>Afficher le motif du support</translation>
    </message>
    <message>
        <source>No Stock</source>
        <translation>Aucun support</translation>
    </message>
    <message>
        <source> (yours)</source>
        <translation> (le vôtre)</translation>
    </message>
    <message>
        <source>Save as Stock…</source>
        <translation>Enregistrer comme support…</translation>
    </message>
    <message>
        <source>Artwork Opacity…</source>
        <translation>Opacité du motif…</translation>
    </message>
    <message>
        <source>Printer Calibration…</source>
        <translation>Étalonnage de l&apos;imprimante…</translation>
    </message>
    <message>
        <source>The stock&apos;s artwork %1 could not be read</source>
        <translation>Le motif %1 du support n&apos;a pas pu être lu</translation>
    </message>
    <message>
        <source>The stock was not saved: %1</source>
        <translation>Le support n&apos;a pas été enregistré : %1</translation>
    </message>
    <message>
        <source>Save as Stock</source>
        <translation>Enregistrer comme support</translation>
    </message>
    <message>
        <source>The stock&apos;s name (its size, resolution, artwork and areas are kept):</source>
        <translation>Nom du support (sa taille, sa résolution, son motif et ses zones sont conservés) :</translation>
    </message>
    <message>
        <source>Artwork Opacity</source>
        <translation>Opacité du motif</translation>
    </message>
    <message>
        <source>Opacity of the stock&apos;s artwork (%):</source>
        <translation>Opacité du motif du support (%) :</translation>
    </message>
    <message>
        <source>Print Calibration Ticket</source>
        <translation>Imprimer le ticket d&apos;étalonnage</translation>
    </message>
</context>
</TS>
