#!/usr/bin/env python3
"""Writes the sample content of the requirements database.

    python3 data/tools/make_sample_sql.py        (from the top of the tree)

produces data/requirements/50_syntaxa.sql, 55_vochtindeling.sql,
60_doeltypen.sql, 70_bodem.sql and 80_regimecurves.sql. The build does not run
this script; it runs the SQL files it wrote, which are committed. Edit the
tables below and run it again rather than editing the SQL by hand.

Everything here is SAMPLE DATA for building and testing (see metagegevens):
codes and names follow the Dutch classifications (De Vegetatie van Nederland,
the target-type handbooks, Natura 2000, index Natuur en Landschap, the soil
map), but every requirement, limit, function and measurement is made up. The
rows are chosen so that every shape the program distinguishes occurs; the
comments say which code shows which shape.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "requirements")

KOL = {
    "zuur": ["1   Basisch", "2a Neutraal_a", "2b Neutraal_b", "3a ZwakZuur_a", "3b ZwakZuur_b",
             "4a MatigZuur_a", "4b MatigZuur_b", "5a Zuur_a", "5b Zuur_b"],
    "voedsel": ["zeer voedselarm", "matig voedselarm", "licht voedselrijk", "Matig voedselrijk a",
                "Matig voedselrijk b", "zeer voedselrijk", "uiterst voedselrijk"],
    "vocht": ["diep water", "ondiep permanent", "ondiep droogvallend", "inunderend", "zeer nat", "nat",
              "zeer vochtig", "vochtig", "matig droog", "droog"],
    "zout": ["zeer zoet", "zoet", "zwak brak", "licht brak", "matig brak", "zout"],
    "over": ["dagelijks langdurig", "dagelijks kort", "regelmatig", "incidenteel", "nooit"],
}

N = None  # an empty breakpoint


class C:
    """One plant community. Marks are written as blank-separated words, "." for
    an empty cell. Breakpoints are (a1, b1, opt, b2, a2), None for empty."""

    def __init__(self, code, wet, ned, zuur, voedsel, vocht, zout, over, herk, toel,
                 gvg, glg, dr, flags=""):
        self.code, self.wet, self.ned = code, wet, ned
        self.marks = {}
        for key, text in (("zuur", zuur), ("voedsel", voedsel), ("vocht", vocht),
                          ("zout", zout), ("over", over)):
            words = text.split()
            assert len(words) == len(KOL[key]), (code, key, words)
            self.marks[key] = [None if w == "." else w for w in words]
        self.herk, self.toel = herk, toel
        self.gvg, self.glg, self.dr = gvg, glg, dr
        self.flags = set(flags.split())


E = (N, N, N, N, N)  # no curve at all

# Which code shows which shape (tests/test_database_schema.cpp checks these;
# other tests may rely on them):
#   GVG  both sides closed 16AA01 (-10,0,10,20,35); open lower 09AA02, 08BB01,
#        04AC01, 06AC01, 25AA01; open upper 16BB01, 16BC01, 20AA01, 20AA02,
#        19AA01, 19AA03, 42AA02, 43AB01; b1/b2 from opt 43AA05 (20,-,40,-,80:
#        the example of the details page) and 16AB01; upper side with b2 only 06AB03,
#        42AA01; only b1 (no curve) 14AA02; no curve 14AA01.
#   GLG  both closed 09AA01, 39AA01, 39AA02; open upper most others; open
#        lower 11BA01 (opt empty too), 11BA02, 40AA01; lower side with b1 only
#        09AA02; no curve 20AA01, 20AA02, 42AA02, 14AA01, the water communities.
#   drought stress  open lower most; (-999,-999,10,40) 19AA02 (example of
#        the curve computation); all four 0 09AA01, 11BA01, 40AA01; starting at 0 11AA03;
#        starting above 0 14AA02; no curve 09AA02, 10AB01, 08BB01, 11BA02 ...
#   kragge 09AA02, 11BA02, 39AA01, 10AB01 (with drijftil); drijftil 08BB01,
#        10AB01; zoutwater 25AA01, 26AA01, 26AC01, 26AA02 (with zoetwater);
#        zoetwater 16AB03 (also wisselvallig), 16BA01, 43AA05, 26AA02.
#   bepalingglgbuf 16AA01, 16AB01, 11AA02, 39AA02, 43AA04; bepalingglgmin
#        16AB05, 09AA02, 11BA01, 11BA02, 39AA01, 39AA02, 40AA01, 40AA02.
#   marks "2b" 16AA01 (2a/2b Neutraal); "2a" 16AA01 (4a MatigZuur_a), 16AB01,
#        16AB03 (licht voedselrijk), 09AA02; "1a" 16AB03, 16AB05, 11AA03;
#        16AB01/16AB03/16AB05 rate licht voedselrijk "1", "2a", empty.

# fmt: off
COMMUNITIES = [
    # Grasslands (Molinio-Arrhenatheretea)
    C("16AA01", "Cirsio dissecti-Molinietum", "Blauwgrasland",
      ". 2b 2b 2 2 2a 1 . .", "2 2 1 . . . .", ". . . 1 2 2 1 . . .", "2 1 . . . .", ". . . 1 2",
      "grondwater", "Afhankelijk van basenrijk grondwater dat in de winter tot in de wortelzone reikt; "
      "in de zomer verzuurt de bovengrond oppervlakkig door regenwater.",
      (-10, 0, 10, 20, 35), (25, 45, 60, N, N), (N, N, 0, 5, 15), "buf"),
    C("16AB01", "Crepido-Juncetum acutiflori", "Veldrus-associatie",
      ". . 2a 2 2 1 1 . .", ". 2 1 1 . . .", ". . . 1 2 2 1 . . .", "2 1 . . . .", ". . 1 2 1",
      "grondwater", "Zwak zuur grondwater dat lateraal door de bovengrond stroomt.",
      (-5, N, 15, N, 45), (20, 40, 55, N, N), (N, N, 0, 8, 20), "buf"),
    C("16AB03", "Ranunculo-Senecionetum aquatici", "Associatie van boterbloemen en waterkruiskruid",
      "1 2 2 1 1 . . . .", ". . 2a 2 2 1a .", ". . . 2 2 2 1 . . .", "2 2 1 . . .", ". . 2 1 .",
      "oppervlaktewater", "Winterse overstroming met basenrijk rivier- of boezemwater.",
      (-20, -5, 10, 25, 40), (15, 30, 45, N, N), (N, N, 0, 10, 25), "zoet wissel"),
    C("16AB05", "Lychnido-Hypericetum tetrapteri", "Associatie van echte koekoeksbloem en gevleugeld hertshooi",
      ". 2 2 1a 1 . . . .", ". 1 . 2 2 1 .", ". . . 1 2 2 1 . . .", "2 2 1 1 . .", ". . 1 2 .",
      "grondwater en oppervlaktewater", "",
      (-15, 0, 10, 20, 40), (20, 35, 50, N, N), (N, N, 0, 5, 20), "min"),
    C("16BA01", "Fritillario-Alopecuretum pratensis", "Kievitsbloem-associatie",
      "2 2 1 . . . . . .", ". . 1 2 2 1 .", ". . . . 1 2 2 1 . .", "2 1 . . . .", ". . 2 1 .",
      "oppervlaktewater", "Overstroming met rivierwater in de winter en het voorjaar.",
      (0, 20, 40, 60, 90), (40, 60, 80, N, N), (N, N, 5, 15, 35), "zoet"),
    C("16BB01", "Arrhenatheretum elatioris", "Glanshaver-associatie",
      "2 2 2 1 . . . . .", ". . 1 2 2 1 .", ". . . . . . 1 2 2 1", "2 2 1 . . .", ". . . 1 2",
      "regenwater", "",
      (40, 70, 100, N, N), (60, 80, 100, N, N), (N, N, 20, 40, 60)),
    C("16BC01", "Lolio-Cynosuretum", "Kamgrasweide",
      "1 2 2 1 1 . . . .", ". . . 1 2 2 1", ". . . . . 1 2 2 1 .", "2 2 1 . . .", ". . 1 2 2",
      "regenwater en grondwater", "",
      (20, 35, 50, N, N), (50, 70, 90, N, N), (N, N, 10, 30, 50)),
    # Small sedges, mires, marsh
    C("09AA01", "Carici curtae-Agrostietum caninae", "Zompzegge-associatie",
      ". . . 2 2 2 1 1 .", "2 2 1 . . . .", ". . 1 1 2 2 . . . .", "2 1 . . . .", ". . . 1 2",
      "grondwater en regenwater", "Zwak gebufferd grondwater in de ondergrond, regenwater aan de oppervlakte.",
      (-20, -5, 5, 10, 25), (10, 20, 30, 60, 90), (0, 0, 0, 0, 0)),
    C("09AA02", "Pallavicinio-Sphagnetum", "Veenmosrietland",
      ". . . . 1 2 2 2a 1", "2 2 1 . . . .", ". . . . 2 1 . . . .", "2 1 . . . .", ". . . . 2",
      "regenwater", "Regenwaterlens op een kragge; de invloed van het basenrijke oppervlaktewater "
      "eronder neemt af naarmate de kragge dikker wordt.",
      (N, N, -5, 5, 15), (N, 0, 10, 30, 50), E, "kragge min"),
    C("10AB01", "Scorpidio-Caricetum diandrae", "Associatie van schorpioenmos en ronde zegge",
      "1 2 2 1 . . . . .", "2 1 . . . . .", ". 1 . . 2 . . . . .", "2 1 . . . .", ". . . 1 2",
      "grondwater", "Basenrijk kwelwater onder een drijvende kraggemat.",
      (-10, -5, 0, 5, 10), E, E, "kragge drijftil"),
    C("08BB01", "Cicuto-Caricetum pseudocyperi", "Associatie van waterscheerling en hoge cyperzegge",
      "2 2 1 . . . . . .", ". . 1 2 2 1 .", ". 2 1 . 2 . . . . .", "2 1 1 . . .", ". . . 1 2",
      "oppervlaktewater", "",
      (N, N, -10, 0, 10), E, E, "drijftil"),
    # Water
    C("04AC01", "Myriophyllo-Nupharetum", "Associatie van witte waterlelie en gele plomp",
      "2 2 1 . . . . . .", ". . 1 2 2 1 .", "2 1 . . . . . . . .", "2 2 1 . . .", ". . . . .",
      "oppervlaktewater", "Permanent water van een halve tot twee meter diep.",
      (N, N, -120, -60, -30), E, E),
    C("06AB02", "Pilularietum globuliferae", "Associatie van pilvaren",
      ". . 1 2 2 1 . . .", "2 2 . . . . .", ". . 2 2 1 . . . . .", "2 . . . . .", ". . . . 2",
      "regenwater en grondwater", "",
      (-40, -25, -10, 0, 10), E, E),
    C("06AB03", "Eleocharitetum multicaulis", "Associatie van veelstengelige waterbies",
      ". . . 1 2 2 1 . .", "2 1 . . . . .", ". 1 2 2 1 . . . . .", "2 . . . . .", ". . . . 2",
      "regenwater en grondwater", "",
      (-50, -30, -15, -5, N), E, E),
    C("06AC01", "Isoeto-Lobelietum", "Associatie van biesvaren en waterlobelia",
      ". . . 2 2 1 . . .", "2 . . . . . .", "2 2 1 . . . . . . .", "2 . . . . .", ". . . . .",
      "regenwater en grondwater", "Zeer zwak gebufferd water; de bodem wordt gevoed door toestromend grondwater.",
      (N, N, -100, -50, -20), E, E),
    # Wet heath and bog (Oxycocco-Sphagnetea)
    C("11AA01", "Lycopodio-Rhynchosporetum", "Associatie van moeraswolfsklauw en snavelbies",
      ". . . 1 2 2 2 1 .", "2 1 . . . . .", ". . . 1 2 2 . . . .", "2 . . . . .", ". . . . 2",
      "regenwater en grondwater", "",
      (-10, 0, 10, 20, 35), (10, 25, 40, N, N), (N, N, 0, 5, 15)),
    C("11AA02", "Ericetum tetralicis", "Associatie van gewone dophei",
      ". . . . . 2 2 2 2", "2 1 . . . . .", ". . . . 2 2 1 . . .", "2 . . . . .", ". . . . 2",
      "regenwater", "Stagnerend regenwater boven een slecht doorlatende laag.",
      (-5, 5, 15, 25, 40), (30, 50, 70, N, N), (N, N, 0, 10, 25), "buf"),
    C("11AA03", "Empetro-Ericetum", "Associatie van kraaihei en gewone dophei",
      ". . . . 1 2 2 2 1a", "2 1 . . . . .", ". . . . . 1 2 2 1 .", "2 1 . . . .", ". . . . 2",
      "regenwater", "",
      (10, 25, 40, 60, 90), (40, 60, 80, N, N), (0, 0, 5, 20, 40)),
    C("11BA01", "Erico-Sphagnetum magellanici", "Associatie van gewone dophei en veenmos",
      ". . . . . . 1 2 2", "2 . . . . . .", ". . . . 2 1 . . . .", "2 . . . . .", ". . . . 2",
      "regenwater", "Uitsluitend gevoed door regenwater.",
      (-10, -5, 0, 5, 15), (N, N, N, 20, 40), (0, 0, 0, 0, 0), "min"),
    C("11BA02", "Sphagno palustris-Ericetum", "Moerasheide",
      ". . . . 1 2 2 2 1", "2 1 . . . . .", ". . . . 2 2 1 . . .", "2 . . . . .", ". . . . 2",
      "regenwater", "",
      (-5, 0, 5, 10, 20), (N, N, 15, 30, 50), E, "kragge min"),
    # Dry heath, heath grassland, drift sand
    C("20AA01", "Genisto anglicae-Callunetum", "Associatie van struikhei en stekelbrem",
      ". . . . . 1 2 2 2", "2 1 . . . . .", ". . . . . . . 1 2 2", "2 . . . . .", ". . . . 2",
      "regenwater", "",
      (30, 60, 90, N, N), E, (N, N, 20, 60, 90)),
    C("20AA02", "Vaccinio-Callunetum", "Associatie van struikhei en bosbes",
      ". . . . . . 1 2 2", "2 2 . . . . .", ". . . . . . 1 2 2 1", "2 . . . . .", ". . . . 2",
      "regenwater", "",
      (40, 70, 100, N, N), E, (N, N, 10, 40, 70)),
    C("19AA01", "Galio hercynici-Festucetum ovinae", "Associatie van liggend walstro en schapegras",
      ". . . 1 2 2 1 . .", "1 2 1 . . . .", ". . . . . . 1 2 2 1", "2 . . . . .", ". . . . 2",
      "regenwater", "",
      (30, 50, 80, N, N), (40, 60, 80, N, N), (N, N, 10, 25, 45)),
    C("19AA02", "Gentiano pneumonanthes-Nardetum", "Associatie van klokjesgentiaan en borstelgras",
      ". . 1 2 2 2 1 . .", "2 2 1 . . . .", ". . . . 1 2 2 1 . .", "2 . . . . .", ". . . . 2",
      "grondwater en regenwater", "",
      (0, 10, 25, 40, 60), (20, 40, 60, N, N), (N, N, 0, 10, 40)),
    C("19AA03", "Botrychio-Polygaletum", "Associatie van maanvaren en vleugeltjesbloem",
      ". . 2 2 1 . . . .", "1 2 1 . . . .", ". . . . . . 1 2 2 .", "2 . . . . .", ". . . . 2",
      "regenwater", "",
      (40, 60, 90, N, N), (50, 70, 90, N, N), (N, N, 10, 30, 50)),
    C("14AA01", "Spergulo-Corynephoretum", "Associatie van buntgras en heidespurrie",
      ". . . . . . 1 2 2", "2 . . . . . .", ". . . . . . . . 1 2", "2 . . . . .", ". . . . 2",
      "regenwater", "Geen contact met grondwater.",
      E, E, E),
    C("14AA02", "Violo-Corynephoretum", "Associatie van duinviooltje en buntgras",
      ". . . . 1 2 2 1 .", "2 1 . . . . .", ". . . . . . . . 1 2", "2 1 . . . .", ". . . . 2",
      "regenwater", "",
      (N, 60, 90, N, N), E, (20, 40, 55, 70, 95)),
    # Woods
    C("39AA01", "Thelypterido-Alnetum", "Moerasvaren-elzenbroek",
      ". 2 2 1 1 . . . .", ". 1 2 2 1 . .", ". . . 1 2 2 1 . . .", "2 1 . . . .", ". . . 1 2",
      "grondwater en oppervlaktewater", "",
      (-10, 0, 10, 20, 35), (10, 30, 50, 80, 100), (N, N, 0, 5, 15), "kragge min"),
    C("39AA02", "Carici elongatae-Alnetum", "Elzenzegge-elzenbroek",
      "1 2 2 1 . . . . .", ". . 1 2 2 1 .", ". . . 1 2 2 1 . . .", "2 1 . . . .", ". . 1 2 1",
      "grondwater", "Kwel van basenrijk grondwater uit de flanken van het beekdal.",
      (-10, 0, 10, 25, 40), (20, 40, 60, 90, 120), (N, N, 0, 5, 15), "buf min"),
    C("40AA01", "Erico-Betuletum pubescentis", "Dophei-berkenbroek",
      ". . . . . . 1 2 2", "2 1 . . . . .", ". . . . 2 2 1 . . .", "2 . . . . .", ". . . . 2",
      "regenwater", "",
      (-5, 5, 15, 30, 50), (N, N, N, 40, 60), (0, 0, 0, 0, 0), "min"),
    C("40AA02", "Carici curtae-Betuletum pubescentis", "Zompzegge-berkenbroek",
      ". . . 1 2 2 1 . .", "2 2 1 . . . .", ". . . . 2 2 1 . . .", "2 . . . . .", ". . . 1 2",
      "grondwater en regenwater", "",
      (-5, 5, 15, 25, 45), (20, 40, 60, N, N), (N, N, 0, 5, 15), "min"),
    C("42AA01", "Betulo-Quercetum roboris", "Berken-eikenbos",
      ". . . . . 1 2 2 2", "2 2 1 . . . .", ". . . . . . 1 2 2 1", "2 . . . . .", ". . . . 2",
      "regenwater", "",
      (20, 40, 60, 90, N), (40, 60, 80, N, N), (N, N, 5, 25, 50)),
    C("42AA02", "Fago-Quercetum", "Beuken-eikenbos",
      ". . . . . 1 2 2 1", "1 2 1 . . . .", ". . . . . . . 1 2 2", "2 . . . . .", ". . . . 2",
      "regenwater", "",
      (60, 100, 140, N, N), E, (N, N, 20, 50, 80)),
    C("43AA04", "Carici remotae-Fraxinetum", "Goudveil-essenbos",
      "2 2 2 1 . . . . .", ". . 1 2 2 1 .", ". . . . 1 2 2 1 . .", "2 1 . . . .", ". . . 1 2",
      "grondwater", "Bronnen en kwelplekken met permanent uittredend grondwater.",
      (-5, 10, 25, 40, 60), (30, 50, 70, N, N), (N, N, 0, 5, 15), "buf"),
    C("43AA05", "Pruno-Fraxinetum", "Vogelkers-essenbos",
      "1 2 2 1 . . . . .", ". . 1 2 2 1 .", ". . . . . 1 2 2 1 .", "2 1 . . . .", ". . 1 2 1",
      "grondwater en oppervlaktewater", "",
      (20, N, 40, N, 80), (40, 60, 80, N, N), (N, N, 5, 15, 30), "zoet"),
    C("43AB01", "Stellario-Carpinetum", "Eiken-haagbeukenbos",
      "1 2 2 2 1 . . . .", ". 1 2 2 1 . .", ". . . . . . 1 2 2 1", "2 . . . . .", ". . . . 2",
      "regenwater en grondwater", "",
      (30, 50, 80, N, N), (50, 70, 90, N, N), (N, N, 10, 30, 60)),
    # Salt marsh
    C("25AA01", "Salicornietum dolichostachyae", "Associatie van langarige zeekraal",
      "2 2 . . . . . . .", ". . 1 2 2 1 .", ". 1 2 2 . . . . . .", ". . . . 1 2", "2 2 1 . .",
      "oppervlaktewater", "Dagelijks overspoeld door zeewater.",
      (N, N, -20, -10, 10), E, E, "zout"),
    C("26AA01", "Puccinellietum maritimae", "Kweldergras-associatie",
      "2 2 . . . . . . .", ". . 1 2 2 1 .", ". . 1 2 2 1 . . . .", ". . . 1 2 2", ". 2 2 1 .",
      "oppervlaktewater", "Overspoeling met zeewater bij hoogwater.",
      (-30, -10, 0, 10, 30), (10, 30, 50, N, N), (N, N, 0, 10, 25), "zout"),
    C("26AA02", "Plantagini-Limonietum", "Associatie van zeeweegbree en lamsoor",
      "2 2 . . . . . . .", ". . 1 2 2 . .", ". . . 1 2 2 1 . . .", ". . 1 2 2 1", ". 1 2 1 .",
      "oppervlaktewater", "",
      (-20, -5, 5, 15, 30), (20, 40, 60, N, N), (N, N, 0, 10, 25), "zout zoet"),
    C("26AC01", "Armerio-Festucetum litoralis", "Associatie van Engels gras en rood zwenkgras",
      "2 2 1 . . . . . .", ". 1 2 2 1 . .", ". . . . 1 2 2 1 . .", ". 1 2 2 1 .", ". . 2 1 .",
      "oppervlaktewater", "",
      (0, 10, 25, 40, 70), (30, 50, 70, N, N), (N, N, 5, 15, 30), "zout"),
]
# fmt: on

# Communities of syntaxaDVN that are not in qBasisgegevens (trunk communities,
# SelectieKorvelind3 = 0). 16RG02 is a member code that is in neither table.
TRUNK = [
    ("16RG01", "RG Juncus effusus-[Molinietalia]", "Rompgemeenschap met pitrus"),
    ("11RG02", "RG Molinia caerulea-[Oxycocco-Sphagnetea]", "Rompgemeenschap met pijpenstrootje"),
]


def q(value):
    """SQL literal."""
    if value is None:
        return "NULL"
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, (int, float)):
        return repr(value)
    return "'" + str(value).replace("'", "''") + "'"


def br(name):
    return "[" + name + "]"


def insert(table, columns, rows):
    head = "INSERT INTO %s (%s) VALUES\n" % (table, ", ".join(br(c) for c in columns))
    body = ",\n".join("  (" + ", ".join(q(v) for v in row) + ")" for row in rows)
    return head + body + ";\n"


BP = [f"{p}_{s}" for p in ("gvg", "glg", "drstress") for s in ("a1", "b1", "opt", "b2", "a2")]


def breakpoints(c):
    return list(c.gvg) + list(c.glg) + list(c.dr)


# ---------------------------------------------------------------------------
# 50_syntaxa.sql
# ---------------------------------------------------------------------------

def write_syntaxa():
    out = ["-- Sample plant communities (generated by data/tools/make_sample_sql.py; sample data,\n"
           "-- not measurements). Codes and names follow De Vegetatie van Nederland.\n"]
    rows = []
    for i, c in enumerate(COMMUNITIES):
        rows.append((c.code, c.wet, c.ned, "buf" in c.flags, "min" in c.flags, 5, "De Vegetatie van Nederland",
                     True, i % 7 == 3, c.code[:2] in ("09", "11", "16", "19", "20"), i % 4 != 1))
    for code, wet, ned in TRUNK:
        rows.append((code, wet, ned, False, False, 6, "Romp- en derivaatgemeenschappen",
                     False, False, False, False))
    out.append(insert("syntaxaDVN", ["CodeDVN", "wetenschappelijke naam", "nederlandse naam", "bepalingglgbuf",
                                     "bepalingglgmin", "Indelingsniveau", "AssociatieIndeling", "SelectieKorvelind3",
                                     "Nieuw", "Selectie Vereisten N2000", "SelectieKorvelind2"], rows))

    cols = ["CodeDVN"] + KOL["zuur"] + KOL["voedsel"] + KOL["zout"] + KOL["over"] + \
           ["herkomst water", "toelichting", "wisselvallig", "zoutwater", "zoetwater"]
    rows = []
    for c in COMMUNITIES:
        rows.append([c.code] + c.marks["zuur"] + c.marks["voedsel"] + c.marks["zout"] + c.marks["over"] +
                    [c.herk, c.toel or None, "wissel" in c.flags, "zout" in c.flags, "zoet" in c.flags])
    out.append(insert("VereistenKwalitatief", cols, rows))

    cols = ["CodeDVN"] + KOL["vocht"] + ["kragge", "drijftil", "status", "Bespreekgeval", "AfwijkingNatura2000"]
    rows = []
    for i, c in enumerate(COMMUNITIES):
        status = None if c.code == "14AA02" else (i % 3) + 1
        rows.append([c.code] + c.marks["vocht"] + ["kragge" in c.flags, "drijftil" in c.flags, status,
                                                   i % 5 == 2, i % 9 == 4])
    out.append(insert("VochtklasseKorvelind3", cols, rows))

    out.append(insert("VochtgrenzenKorvelind3", ["CodeDVN"] + BP,
                      [[c.code] + breakpoints(c) for c in COMMUNITIES]))
    open(os.path.join(OUT, "50_syntaxa.sql"), "w").write("\n".join(out))


# ---------------------------------------------------------------------------
# 55_vochtindeling.sql: the other sources of qVochtIndelingKorvelindNieuw,
# derived deterministically from the breakpoints and moisture marks above.
# ---------------------------------------------------------------------------

def side(bp):
    """(lo0, lo100, hi100, hi0) of a curve, with open sides as +-inf, or None."""
    a1, b1, opt, b2, a2 = bp
    if a1 is None and a2 is None:
        return None
    inf = float("inf")
    if a1 is None and b1 is None:
        lo0 = lo100 = -inf
    else:
        lo0 = a1 if a1 is not None else b1
        lo100 = b1 if b1 is not None else (a1 + (opt or 0)) / 2
    if b2 is None and a2 is None:
        hi100 = hi0 = inf
    else:
        hi100 = b2 if b2 is not None else ((opt or 0) + a2) / 2
        hi0 = a2 if a2 is not None else b2
    return lo0, lo100, hi100, hi0


def classify(bp, ranges, shift=0):
    """Mark per class range (lo, hi): "2" when the middle lies in the optimum,
    "1" when it lies in the suboptimal band, else None."""
    s = side(bp)
    if s is None:
        return [None] * len(ranges)
    lo0, lo100, hi100, hi0 = s
    marks = []
    for lo, hi in ranges:
        mid = (lo + hi) / 2 + shift
        if lo100 <= mid <= hi100:
            marks.append("2")
        elif lo0 <= mid <= hi0:
            marks.append("1")
        else:
            marks.append(None)
    return marks


# GVG class ranges (cm below the surface) of the NOV, indicator and SBB columns.
NOV_RANGES = [(-150, -50), (-50, -20), (-20, -5), (-5, 5), (5, 15), (15, 25), (25, 35), (35, 45),
              (45, 55), (55, 70), (70, 85), (85, 110), (110, 200)]
IND_RANGES = [(-150, -50), (-50, -20), (-20, -5), (-5, 5), (5, 15), (15, 25), (25, 35), (35, 45),
              (45, 55), (55, 70), (70, 85), (85, 200)]
SBB_RANGES = [(-5, 5), (5, 15), (15, 25), (25, 35), (35, 45), (45, 55), (55, 70), (70, 85), (85, 200)]
GLG_RANGES = [(-100, 0), (0, 25), (25, 40), (40, 50), (50, 65), (65, 80), (80, 100), (100, 120), (120, 300)]


def shifted(bp, delta):
    return tuple(None if v is None else v + delta for v in bp)


def write_vochtindeling():
    out = ["-- Sample moisture classification of every plant community from the other sources\n"
           "-- (generated by data/tools/make_sample_sql.py; sample data, not measurements).\n"]
    codes = [c.code for c in COMMUNITIES]

    rows = []
    for i, c in enumerate(COMMUNITIES):
        d = ((i * 7) % 3 - 1) * 5
        rows.append([c.code] + list(shifted(c.gvg, d)) + list(shifted(c.glg, -d)) + list(c.dr))
    out.append(insert("VochtgrenzenKorvelind2", ["CodeDVN"] + BP, rows))

    rows = []
    for i, c in enumerate(COMMUNITIES):
        marks = list(c.marks["vocht"])
        if i % 6 == 5:  # the Natura 2000 source differs here and there
            marks = [("1" if m == "2" else m) for m in marks]
        rows.append([c.code, (i + 1) % 3 + 1, i % 8 == 6] + marks + ["kragge" in c.flags, "drijftil" in c.flags])
    out.append(insert("VochtklasseEcoverDVN", ["CodeDVN", "status", "Bespreekgeval"] + KOL["vocht"] +
                      ["kragge", "drijftil"], rows))

    rows = []
    for c in COMMUNITIES:
        m = c.marks["vocht"]
        ondiep_dv = m[2] or m[3]
        rows.append([c.code, m[0], m[1], ondiep_dv, m[4], m[5], m[6], m[7], m[8], m[9]])
    out.append(insert("VochtklasseKorvelind2", ["CodeDVN", "diep water", "ondiep permanent", "ondiep droogvallend",
                                                "zeer nat", "nat", "zeer vochtig", "vochtig", "matig vochtig",
                                                "droog"], rows))

    rows = []
    for c in COMMUNITIES:
        glg = c.glg if side(c.glg) else shifted(c.gvg, 40)
        rows.append([c.code] + classify(glg, GLG_RANGES))
    out.append(insert("VochtklasseGrondwaterdiepte",
                      ["CodeDVN", "0 zelden droogvallend", "1 nauwelijks wegzakkend", "2a zeer ondiep a",
                       "2b zeer ondiep b", "3a ondiep a", "3b ondiep b", "4a matig diep a", "4b matig diep b",
                       "5 diep"], rows))

    rows = []
    for i, c in enumerate(COMMUNITIES):
        if side(c.gvg):
            com = ("Voorbeeldtekst: de GVG-grenzen zijn afgeleid uit de metingen van Staatsbosbeheer "
                   "en het oordeel van deskundigen.")
        else:
            com = "Voorbeeldtekst: geen grondwaterafhankelijke gemeenschap; geen GVG-grenzen."
        if "kragge" in c.flags or "drijftil" in c.flags:
            com += " Standen gelden ten opzichte van de bovenkant van de kragge of de drijftil."
        rows.append([c.code, com, "Voorbeeldtekst: in de voorbeelddatabase staan geen literatuurverwijzingen."
                     if i % 4 else None])
    out.append(insert("VochtCommentaar", ["CodeDVN", "Commentaar_gvg_glg", "vocht"], rows))

    rows, rows_vi, rows_ho, rows_nov, rows_ko, rows_kn, rows_sbb, rows_cml = [], [], [], [], [], [], [], []
    for i, c in enumerate(COMMUNITIES):
        m = c.marks["vocht"]
        wet = sum(1 for k in range(0, 6) if m[k])
        dry = sum(1 for k in range(7, 10) if m[k])
        rows.append([c.code, round(0.05 * wet, 2), round(0.1 + 0.12 * wet, 2), round(0.04 * dry, 2),
                     round(0.08 + 0.15 * dry, 2)])
        s = side(c.gvg)
        if s is None:
            rows_vi.append([c.code, None, None, None, None])
            rows_ho.append([c.code, 5 * wet, 10 * dry, 10 + 12 * wet, 15 + 15 * dry, None, None, None, None])
            continue
        lo = s[1] if s[1] != float("-inf") else (c.gvg[2] if c.gvg[2] is not None else s[2] - 20)
        hi = s[2] if s[2] != float("inf") else (c.gvg[2] if c.gvg[2] is not None else lo) + 40
        lo, hi = int(lo), int(hi)
        stress = c.dr[3] if c.dr[3] is not None else 0
        rows_vi.append([c.code, str(lo), str(hi), str(max(0, stress - 5)), str(stress + 10)])
        rows_ho.append([c.code, 5 * wet, 10 * dry, 10 + 12 * wet, 15 + 15 * dry, str(lo - 5), str(hi + 5),
                        str(max(0, stress - 3)), str(stress + 8)])
        gem = (lo + hi) // 2
        n = 6 + (i * 5) % 23
        glg_gem = gem + 55
        rows_nov.append([c.code, "%d: %d/%d" % (gem - 20, gem - 40, gem), "%d: %d/%d" % (glg_gem, glg_gem - 35,
                                                                                          glg_gem + 40), str(n)])
        rows_ko.append([c.code, gem, lo - 10, hi + 15, n + 4])
        rows_kn.append([c.code, gem + 2, gem - 12, gem + 14, n, glg_gem, glg_gem - 45, glg_gem + 60, n - 1,
                        glg_gem - 25, glg_gem + 28])
        if i % 5 != 4:  # not every community was measured by every source
            rows_sbb.append([c.code, n + 10, gem - 11, gem + 13, lo - 15, hi + 25, gem, glg_gem + 0.5, n + 8,
                             glg_gem - 48.5, glg_gem + 61.0])
        if i % 3 != 2:
            rows_cml.append([c.code, n + 2, gem - 9.5, gem + 10.5, lo - 12.0, hi + 18.0, gem + 1.0,
                             glg_gem - 2.0, n + 1, glg_gem - 40.0, glg_gem + 52.5])
    out.append(insert("HygroXerofyten", ["CodeDVN", "HygroP10", "HygroP90", "XeroP10", "XeroP90"], rows))
    out.append(insert("VochtIndicatiewaardenDVN", ["CodeDVN", "gvg_p10", "gvg_p90", "Stress_p10", "Stress_p90"],
                      rows_vi))
    out.append(insert("hygro_xerofytenOud", ["CodeDVN", "hygrofyten_p10", "xerofyten_p10", "hygrofyten_p90",
                                             "xerofyten_p90", "gvg_p10", "gvg_p90", "droogtestress_p10",
                                             "droogtestress_p90"], rows_ho))
    out.append(insert("[MeetwaardenNOV pleistoceen]", ["CodeDVN", "GHG", "glg", "N_GxG"], rows_nov))
    out.append(insert("MeetwaardenKennatOud", ["CodeDVN", "gvg", "gvg_p5", "gvg_p95", "gvg_n"], rows_ko))
    out.append(insert("MeetwaardenKennatNieuw", ["CodeDVN", "gvg", "gvg_MinSd", "gvg_PlusSd", "gvg_n", "glg",
                                                 "glg_Min", "glg_Max", "glg_n", "glg_MinSd", "glg_PlusSd"], rows_kn))
    out.append(insert("MeetwaardenSBB", ["CodeDVN", "GVGCount", "GVGMinSd", "GVGPlusSD", "GVGMin", "GVGMax",
                                         "GVGgem", "GLGgem", "GLGCount", "GLGMin", "GLGMax"], rows_sbb))
    out.append(insert("MeetwaardenGwCML", ["CodeDVN", "GVGCount", "GVGMinSd", "GVGPlusSD", "GVGMin", "GVGMax",
                                           "GVGgem", "GLGgem", "GLGCount", "GLGMin", "GLGMax"], rows_cml))

    mid = ["2a Nat_a", "2b Nat_b", "3a MatigNat_a", "3b MatigNat_b", "4a Vochtig_a", "4b Vochtig_b",
           "5a MatigDroog_a", "5b MatigDroog_b"]
    rows = [[c.code] + classify(c.gvg, NOV_RANGES) for c in COMMUNITIES]
    out.append(insert("[Vochtklasse_(NOV-rapport)]", ["CodeDVN", "1Aa Submers_>+50a", "1Ab Submers_<+50b",
                                                      "1B ZeerNat"] + mid + ["6a Droog_a", "6b Droog_b"], rows))
    rows = [[c.code] + classify(c.gvg, IND_RANGES, shift=-3) for c in COMMUNITIES]
    out.append(insert("[Vochtklasse_(Indicatorserie)]", ["CodeDVN", "1Aa Submers_>+50a", "1Ab Submers_<+50a",
                                                         "1B ZeerNat_a"] + mid + ["6  Droog"], rows))
    rows = []
    for c in COMMUNITIES:
        m = c.marks["vocht"]
        sbb = "%d%s%d" % (int(c.code[:2]), c.code[2], int(c.code[4:6]))
        rows.append([c.code, sbb, m[0], m[1], m[2] or m[3], m[4]] + classify(c.gvg, SBB_RANGES, shift=2))
    out.append(insert("[Vochtklasse_(CatalogusSBB)]", ["CodeDVN", "CodeSBB", "Aq-d", "Aq-o", "Am", "1Bb ZeerNat"] +
                      mid + ["6 Droog"], rows))
    open(os.path.join(OUT, "55_vochtindeling.sql"), "w").write("\n".join(out))
    assert len(codes) == len(set(codes))


# ---------------------------------------------------------------------------
# 60_doeltypen.sql: predefined target types
# ---------------------------------------------------------------------------

NDT2001 = [
    # (ndt, omschrijving, [(member, weight), ...])
    ("3", "Nationale natuurdoeltypen", []),                         # one character: never listed
    ("3.23", "Veenmosrietland en moerasheide",
     [("09AA02", 5), ("11BA02", 3), ("09AA01", 2), ("09AA02", 1)]),  # 09AA02 twice: the weight 5 row counts
    ("3.23a", "Veenmosrietland", [("09AA02", 10)]),                 # sub-type
    ("3.24", "Nat, matig voedselrijk grasland",
     [("16RG01", 5), ("11RG02", 3), ("16RG02", 2)]),                # no member in qBasisgegevens
    ("3.27", "Zilt grasland", []),                                  # no members at all
    ("3.29", "Dotterbloemgrasland van veen en klei",
     [("16AB01", 5), ("16AB03", 3), ("16AB05", 2)]),                # the target-type overview: 1.5 / 0.95 on "licht voedselrijk"
    ("3.32", "Nat schraalland", [("16AA01", 7), ("09AA02", 3)]),   # GVG lower side: closed 7, open 3 -> closed
    ("3.32a", "Blauwgrasland", [("16AA01", 10), ("19AA02", 0)]),    # 19AA02 weight 0
    ("3.32b", "Kleine-zeggenvegetatie", [("09AA01", 6), ("08BB01", 3)]),  # closed 6, open 3 -> open
    ("3.40", "Natte heide", [("11AA02", 7), ("11AA01", 3), ("19AA02", 2)]),
    ("3.41", "Droge heide", [("20AA01", 6), ("20AA02", 3), ("11AA03", 2), ("14AA01", 1)]),
    ("3.45", "Hoogveen", [("11BA01", 5), ("11BA02", 5)]),
    ("3.58", "Elzenbroekbos", [("39AA02", 7), ("39AA01", 3)]),
    ("3.60", "Eiken- en beukenbos van voedselarme grond", [("42AA01", 5), ("42AA02", 5), ("43AB01", 2)]),
    ("3.62", "Haagbeuken- en essenbos", [("43AB01", 6), ("43AA05", 3), ("43AA04", 3)]),
    ("3.64", "Kwelder", [("26AA01", 5), ("26AC01", 3), ("25AA01", 2), ("26AA02", 2)]),
    ("3.70", "Gemengde rijke voorbeeldreeks",                       # nine members: legend colours repeat
     [("16AA01", 9), ("16AB01", 8), ("16AB03", 7), ("16AB05", 6), ("16BA01", 5), ("16BB01", 4),
      ("16BC01", 3), ("19AA02", 2), ("19AA01", 1)]),
]

NDT1995 = [
    ("h", "Hogere zandgronden", []),
    ("hz-3.4", "Nat schraalland", [("16AA01", 5), ("16AB01", 3), ("09AA01", 2), ("16AA01", 2)]),
    ("hz-3.6", "Natte heide en hoogveen", [("11AA02", 5), ("11BA01", 3), ("11AA01", 2)]),
    ("hz-3.6a", "Natte heide", [("11AA02", 7), ("11AA01", 3)]),
    ("hz-3.11", "Droge heide", [("20AA01", 5), ("20AA02", 5)]),
    ("lv-3.3", "Moeras en veenmosrietland", [("09AA02", 5), ("39AA01", 3), ("10AB01", 2)]),
    ("rv-3.5", "Nat grasland", [("16RG01", 5), ("16RG02", 5)]),
    ("zk-3.8", "Kwelder", [("26AA01", 6), ("26AC01", 4)]),
]

HABITAT = [
    # (code, short name, [landscapes], selectie, members)
    ("H1310A", "Zilte pionierbegroeiingen (zeekraal)", ["Noordzee, Waddenzee en Delta"], True, [("25AA01", 10)]),
    ("H1330A", "Schorren en zilte graslanden (buitendijks)", ["Noordzee, Waddenzee en Delta"], True,
     [("26AA01", 5), ("26AC01", 5), ("26AA02", 3)]),
    ("H2310", "Stuifzandheiden met struikhei", ["Hogere zandgronden"], False, [("20AA01", 5), ("14AA01", 3)]),
    ("H2330", "Zandverstuivingen", ["Hogere zandgronden"], False, [("14AA01", 10)]),
    ("H3110", "Zeer zwakgebufferde vennen", ["Hogere zandgronden"], True, [("06AC01", 10)]),
    ("H3130", "Zwakgebufferde vennen", ["Hogere zandgronden"], True, [("06AB03", 5), ("06AB02", 5)]),
    ("H3150", "Meren met krabbenscheer en fonteinkruiden", ["Meren en moerassen", "Rivierengebied"], True,
     [("04AC01", 10)]),
    ("H4010A", "Vochtige heiden (hogere zandgronden)", ["Hogere zandgronden", "Heuvelland"], True,
     [("11AA02", 10), ("11AA01", 5)]),
    ("H4010B", "Vochtige heiden (laagveengebied)", ["Meren en moerassen"], True, [("11BA02", 10)]),
    ("H4030", "Droge heiden", ["Hogere zandgronden"], True, [("20AA01", 10), ("20AA02", 10)]),
    ("H6230", "Heischrale graslanden", ["Hogere zandgronden"], True,
     [("19AA01", 5), ("19AA02", 5), ("19AA03", 5)]),
    ("H6410", "Blauwgraslanden", ["Hogere zandgronden", "Meren en moerassen"], True, [("16AA01", 10)]),
    ("H7110A", "Actieve hoogvenen (hoogveenlandschap)", ["Hogere zandgronden"], True, [("11BA01", 10)]),
    ("H7140A", "Overgangs- en trilvenen (trilvenen)", ["Meren en moerassen"], True, [("10AB01", 10)]),
    ("H7140B", "Overgangs- en trilvenen (veenmosrietlanden)", ["Meren en moerassen"], True, [("09AA02", 10)]),
    ("H7150", "Pioniervegetaties met snavelbiezen", ["Hogere zandgronden"], True, [("11AA01", 10)]),
    ("H9160A", "Eiken-haagbeukenbossen (hogere zandgronden)", ["Hogere zandgronden"], True, [("43AB01", 10)]),
    ("H9190", "Oude eikenbossen", ["Hogere zandgronden"], True, [("42AA01", 10)]),
    ("H91D0", "Hoogveenbossen", ["Hogere zandgronden"], True, [("40AA01", 5), ("40AA02", 5)]),
    ("H91E0C", "Vochtige alluviale bossen (beekbegeleidende bossen)", ["Hogere zandgronden"], True,
     [("43AA04", 5), ("43AA05", 5)]),
]

BEHEER = [
    ("N04.02", "Zoete plas", True, [("04AC01", 10), ("06AC01", 3)]),
    ("N05.01", "Moeras", False, [("08BB01", 5), ("10AB01", 3)]),
    ("N06.01", "Veenmosrietland en moerasheide", True, [("09AA02", 5), ("11BA02", 5)]),
    ("N06.03", "Hoogveen", True, [("11BA01", 10)]),
    ("N06.04", "Vochtige heide", True, [("11AA02", 10), ("11AA01", 5), ("19AA02", 3)]),
    ("N06.05", "Zwakgebufferd ven", True, [("06AB03", 5), ("06AB02", 5)]),
    ("N07.01", "Droge heide", True, [("20AA01", 10), ("20AA02", 8)]),
    ("N07.02", "Zandverstuiving", False, [("14AA01", 10), ("14AA02", 5)]),
    ("N09.01", "Schor of kwelder", True, [("26AA01", 6), ("26AC01", 4), ("25AA01", 3)]),
    ("N10.01", "Nat schraalland", True, [("16AA01", 10), ("16AB01", 6), ("09AA01", 4)]),
    ("N10.02", "Vochtig hooiland", True, [("16AB03", 6), ("16AB05", 4), ("16BA01", 4)]),
    ("N11.01", "Droog schraalgrasland", True, [("19AA01", 6), ("14AA02", 4)]),
    ("N12.02", "Kruiden- en faunarijk grasland", False, [("16BB01", 6), ("16BC01", 6)]),
    ("N13.01", "Vochtig weidevogelgrasland", True, [("16RG01", 5), ("16RG02", 5)]),
    ("N14.01", "Rivier- en beekbegeleidend bos", True, [("43AA04", 5), ("43AA05", 5)]),
    ("N14.02", "Hoog- en laagveenbos", True, [("39AA01", 4), ("39AA02", 4), ("40AA01", 3), ("40AA02", 3)]),
    ("N14.03", "Haagbeuken- en essenbos", True, [("43AB01", 10)]),
    ("N15.02", "Dennen-, eiken- en beukenbos", True, [("42AA01", 6), ("42AA02", 6)]),
]


def write_doeltypen():
    out = ["-- Sample predefined target types and their members (generated by\n"
           "-- data/tools/make_sample_sql.py; sample data). The codes follow the style of the\n"
           "-- target-type handbooks of 2001 and 1995, Natura 2000 and index Natuur en Landschap;\n"
           "-- the member lists and weights are made up.\n"]
    for names, asso, data in (("NDT_namen_2002", "ndt_asso_2002_", NDT2001),
                              ("NDT_namen_1995", "ndt_asso_1995_", NDT1995)):
        out.append(insert(names, ["id", "ndt", "omschrijving"],
                          [(10 * (i + 1), ndt, oms) for i, (ndt, oms, _) in enumerate(data)]))
        out.append(insert(asso, ["ndt", "CodeDVN", "weegwaarde"],
                          [(ndt, code, w) for ndt, _, members in data for code, w in members]))
    out.append(insert("habitattype", ["HabitatCode", "HabitatNaamKort", "Landschap", "selectie"],
                      [(code, name, land, sel) for code, name, lands, sel, _ in HABITAT for land in lands]))
    out.append(insert("VegtypenDVNxHabtype", ["habitatcode", "CodeDVN", "weegwaardekorvelind"],
                      [(code, m, w) for code, _, _, _, members in HABITAT for m, w in members]))
    out.append(insert("beheertypen", ["BeheertypeCode", "BeheertypeNaam", "selectie"],
                      [(code, name, sel) for code, name, sel, _ in BEHEER]))
    out.append(insert("VegtypeDVNxBeheertype", ["beheertypecode", "CodeDVN", "weegwaardekorvelind"],
                      [(code, m, w) for code, _, _, members in BEHEER for m, w in members]))
    open(os.path.join(OUT, "60_doeltypen.sql"), "w").write("\n".join(out))


# ---------------------------------------------------------------------------
# 70_bodem.sql: reproduction functions, soils, groundwater characteristics
# ---------------------------------------------------------------------------

# (nr, description, Eelde (b, m, c), Eindhoven (b, m, c), Vlissingen (b, m, c)); m None = no data
REPRO = [
    (1, "leemarm en zwak lemig fijn zand, veldpodzol", ("0.035", "85", "140"), ("0.034", "80", "150"), ("0.036", "90", "125")),
    (2, "leemarm en zwak lemig fijn zand, haarpodzol", ("0.030", "70", "160"), ("0.030", "65", "170"), ("0.031", "75", "145")),
    (3, "leemarm fijn zand met humeus dek", ("0.032", "100", "130"), ("0.031", "95", "140"), ("0.033", "105", "115")),
    (4, "sterk lemig fijn zand, beekeerd", ("0.045", "120", "25"), ("0.044", "115", "30"), ("0.046", "125", "20")),
    (5, "dik humeus dek op zand, enkeerd", ("0.028", "110", "120"), ("0.027", "105", "130"), ("0.029", "115", "105")),
    (6, "grof en leemarm duinzand", ("0.025", "60", "180"), ("0.025", "55", "180"), ("0.026", "65", "170")),
    (7, "moerige bovengrond op zand", ("0.040", "130", "90"), ("0.039", "125", "100"), ("0.041", "135", "80")),
    (8, "veenmosveen op zand", ("0.050", "150", "60"), ("0.049", "145", "70"), ("0.050", None, "55")),
    (9, "bosveen en broekveen", ("0.048", "140", "40"), ("0.047", "135", "45"), ("0.049", "145", "35")),
    (10, "zware zavel, kalkrijk", ("0.042", "140", "5"), ("0.041", "135", "6"), ("0.043", "145", "4")),
    (11, "veen op zand, 30-70 cm", ("0.038", "115", "100"), ("0.037", "110", "110"), ("0.039", "120", "90")),
    (12, "veen op zand, dikker dan een meter", ("0.045", "135", "75"), ("0.044", "130", "80"), ("0.046", "140", "65")),
]

# (nr, description, GLGbuf_b2, GLGbuf_a2, GLGmin_b2, GLGmin_a2)
GLGGRENZEN = [
    (1, "podzolgronden in fijn zand", 70, 100, 0, 0),
    (2, "zandgronden met humeus dek", 90, 130, 0, 0),
    (3, "beekeerdgronden", 80, 120, 0, 0),
    (4, "geen bodemafhankelijke grenzen", 0, 0, 0, 0),
    (5, "duinzand: alleen een 0%-grens", 0, 120, 0, 0),
    (6, "moerige gronden", 60, 90, 35, 55),
    (7, "veen op zand", 50, 80, 30, 50),
    (8, "veengronden", 0, 0, 25, 45),
    (9, "zavel- en kleigronden", 0, 0, 0, 0),
]

# (code, name, reproduction function, GLG group). Names begin with a lower-case
# letter, except "30-70 cm veen op zand" (a digit) and "één meter veen op zand" (an
# accented letter), which the program lists unchanged.
BODEMS = [
    ("Hn21", "veldpodzolgronden; leemarm en zwak lemig fijn zand", 1, 1),
    ("Hd21", "haarpodzolgronden; leemarm en zwak lemig fijn zand", 2, 1),
    ("cHn21", "laarpodzolgronden; leemarm en zwak lemig fijn zand", 3, 2),
    ("pZg23", "beekeerdgronden; sterk lemig fijn zand", 4, 3),
    ("zEZ21", "hoge zwarte enkeerdgronden; leemarm en zwak lemig fijn zand", 5, 4),
    ("Zd21", "duinvaaggronden; leemarm fijn zand", 6, 5),
    ("vWp", "moerige podzolgronden met een moerige bovengrond", 7, 6),
    ("hVz", "veengronden met veenmosveen op zand", 8, 7),
    ("pVc", "weideveengronden op bosveen of eutroof broekveen", 9, 8),
    ("Mn25A", "kalkrijke poldervaaggronden; zware zavel", 10, 9),
    ("V37", "30-70 cm veen op zand", 11, 7),
    ("V100", "één meter veen op zand", 12, 8),
]

KWEL = [
    (1, "infiltratie: het neerslagoverschot zakt weg naar het diepere grondwater"),
    (2, "intermediair: geen duidelijke kwel of wegzijging"),
    (3, "kwel: grondwater stroomt toe uit de ondergrond"),
    (4, "sterke kwel: meer dan een millimeter per dag"),
]

# (bodem3, omschrijving, nummer, kwel, group, ha, points, ghg5, gvg5, glg5); cm below the surface
GWRANGES = [
    ("Hn21", "Veldpodzolgronden, leemarm en zwak lemig fijn zand", 3, 1, "zand", 41250, 118,
     (5, 20, 35, 55, 80), (15, 30, 50, 70, 100), (70, 100, 130, 160, 210)),
    ("Hd21", "Haarpodzolgronden, leemarm en zwak lemig fijn zand", 5, 1, "zand", 28400, 64,
     (40, 70, 100, 140, 180), (60, 90, 120, 160, 200), (120, 160, 200, 240, 290)),
    ("cHn21", "Laarpodzolgronden, leemarm en zwak lemig fijn zand", 4, 2, "zand", 9800, 37,
     (30, 50, 70, 90, 120), (45, 65, 85, 110, 140), (100, 130, 160, 190, 230)),
    ("pZg23", "Beekeerdgronden, sterk lemig fijn zand", 1, 3, "zand", 15600, 52,
     (-10, 5, 15, 30, 50), (0, 15, 30, 45, 65), (50, 70, 95, 120, 150)),
    ("zEZ21", "Hoge zwarte enkeerdgronden, leemarm en zwak lemig fijn zand", 7, 1, "zand", 12100, 29,
     (60, 90, 120, 150, 190), (80, 110, 140, 170, 210), (150, 190, 230, 270, 320)),
    ("Zd21", "Duinvaaggronden, leemarm fijn zand", 9, 1, "zand", 6300, 18,
     (80, 120, 160, 200, 250), (100, 140, 180, 220, 270), (180, 220, 260, 300, 360)),
    ("vWp", "Moerige podzolgronden met een moerige bovengrond", 2, 2, "moerig", 7400, 41,
     (-5, 10, 20, 35, 50), (5, 20, 35, 50, 70), (60, 80, 100, 125, 150)),
    ("hVz", "Veengronden met veenmosveen op zand", 6, None, "veen", 3100, 12,
     (-20, -5, 5, 15, 30), (-10, 5, 15, 25, 40), (30, 45, 60, 80, 100)),
    ("pVc", "Weideveengronden op bosveen of eutroof broekveen", 8, 4, "veen", 22700, 33,
     (-50, -25, -5, 10, 20), (-30, -10, 5, 15, 30), (20, 35, 50, 65, 85)),
    ("Mn25A", "Kalkrijke poldervaaggronden, zware zavel", 10, 7, "klei", 35800, 21,
     (20, 35, 50, 70, 90), (30, 45, 60, 80, 100), (90, 110, 130, 150, 180)),
    ("Hn23", None, 11, 1, "zand", 1200, 3,                        # no description: not listed
     (20, 35, 50, 65, 90), (30, 45, 60, 80, 110), (90, 120, 150, 180, 220)),
    ("Zn21", "Vlakvaaggronden, leemarm en zwak lemig fijn zand", 12, 1, "zand", 4100, 0,
     None, None, None),                                           # ghgp10 = 9999: no data, not listed
]


def write_bodem():
    out = ["-- Sample reproduction functions, soil units and groundwater characteristics\n"
           "-- (generated by data/tools/make_sample_sql.py; sample data, not measurements).\n"]
    rows = []
    for nr, oms, e, h, v in REPRO:
        rows.append((nr, oms) + e + h + v)
    out.append(insert("reprofuncties_droogtestress",
                      ["reprofuncties", "omschrijving", "Eelde b", "Eelde m", "Eelde c", "Eindhoven b", "Eindhoven m",
                       "Eindhoven c", "Vlissingen b", "Vlissingen m", "Vlissingen c"], rows))
    out.append(insert("GLGgrenzenBodem", ["NrFuncBodGLG", "omschrijving", "GLGbuf_b2", "GLGbuf_a2", "GLGmin_b2",
                                          "GLGmin_a2"], GLGGRENZEN))
    out.append(insert("Bodemtypen", ["CodeBodemeenheidKorvelind", "NaamBodemeenheidKorvelind", "reprofuncties",
                                     "FuncBodGLG"], BODEMS))
    out.append(insert("kwelcode", ["nummer", "omschrijving"], KWEL))
    rows = []
    for b3, oms, nr, kwel, grp, ha, pts, ghg, gvg, glg in GWRANGES:
        if ghg is None:
            rows.append([b3, oms, nr, kwel, grp, ha, pts, 9999.0, None] + [None] * 15)
        else:
            rows.append([b3, oms, nr, kwel, grp, ha, pts, float(ghg[0] + (ghg[1] - ghg[0]) // 3),
                         float(glg[3] + (glg[4] - glg[3]) // 2)] + [float(x) for x in ghg + gvg + glg])
    cols = ["bodem3", "omschrijving", "nummer", "kwel", "bodemgroep", "oppervlakte_ha", "aantal_punten", "ghgp10",
            "glgp90"] + [f"{p}_{s}" for p in ("ghg", "gvg", "glg") for s in ("min", "p25", "p50", "p75", "max")]
    out.append(insert("GwRangesBodemeenheden", cols, rows))
    open(os.path.join(OUT, "70_bodem.sql"), "w").write("\n".join(out))


# ---------------------------------------------------------------------------
# 80_regimecurves.sql: measuring points; the daily levels are generated by a
# recursive CTE inside the SQL, so that the file stays small.
# ---------------------------------------------------------------------------

# (code, VegCodeDVN, bodemtype, location, GHG, GLG) levels in cm relative to the
# surface, negative below it. 11AA02b is a sub-association: it is found by the
# prefix 11AA02.
MEETPUNTEN = [
    ("B12D0078", "11AA02", 1, "Dwingelderveld", 10, -70),
    ("B12D0079", "11AA02b", 1, "Dwingelderveld", 15, -55),
    ("B17A0311", "09AA02", 2, "Weerribben", 5, -25),
    ("B17A0312", "09AA02", 2, "Weerribben", 0, -35),
    ("B28E0456", "16AA01", 4, "Stroothuizen", -5, -80),
    ("B33F0201", "20AA01", 1, "Veluwe", -90, -220),
    ("B33F0202", "20AA01", 1, "Veluwe", -120, -250),
    ("B34C0123", "16AA01", 1, "Punthuizen", 5, -60),
    ("B34C0124", "16AA01", 2, "Punthuizen", 2, -45),
    ("B39B0090", "39AA02", 2, "Mosbeek", 10, -40),
    ("B39B0091", "39AA02", 3, "Mosbeek", -5, -70),
    ("B45G0012", "16AB03", 3, "Kampina", 20, -60),
    ("B45G0013", "16AB03", 5, "Kampina", 10, -75),
    ("B51H0777", "43AA05", 3, "Geul", -20, -130),
    ("B51H0778", "43AA05", 5, "Geul", -30, -150),
]


def write_regimes():
    out = ["-- Sample measured groundwater regimes (generated by data/tools/make_sample_sql.py;\n"
           "-- made up, not measurements). The point codes imitate the form of well codes.\n"]
    out.append(insert("MeetpuntenZLT", ["MeetpuntCodeZLT", "VegCodeDVN", "bodemtype", "locatie", "ghg", "glg"],
                      MEETPUNTEN))
    out.append("""-- One level per point and day 1..365: highest around day 45, lowest around
-- day 228, a smooth annual cycle between the point's GHG and GLG plus a small
-- deterministic wobble of -5..+5 cm.
WITH RECURSIVE dagen(dag) AS (
  SELECT 1 UNION ALL SELECT dag + 1 FROM dagen WHERE dag < 365
),
fase AS (
  SELECT dag, abs(1.0 - 2.0 * (((dag - 45 + 365) % 365) / 365.0)) AS s FROM dagen
),
punten AS (
  SELECT MeetpuntCodeZLT, ghg, glg, ROW_NUMBER() OVER (ORDER BY MeetpuntCodeZLT) AS k FROM MeetpuntenZLT
)
INSERT INTO RegimeMetingen (MeetpuntCodeZLT, dag, gws)
SELECT P.MeetpuntCodeZLT, F.dag,
       CAST(ROUND(P.glg + (P.ghg - P.glg) * F.s * F.s * (3.0 - 2.0 * F.s)
                  + ((F.dag * 37 + P.k * 101) % 11) - 5) AS INTEGER)
FROM punten AS P CROSS JOIN fase AS F
ORDER BY P.MeetpuntCodeZLT, F.dag;
""")
    open(os.path.join(OUT, "80_regimecurves.sql"), "w").write("\n".join(out))


if __name__ == "__main__":
    write_syntaxa()
    write_vochtindeling()
    write_doeltypen()
    write_bodem()
    write_regimes()
