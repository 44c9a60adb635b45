-- The user's own-data store: own target types and the settings saved per subject.
-- Copied once from the program folder into the user's documents folder.

CREATE TABLE natuurdoeltypen (
  ndt                TEXT COLLATE NOCASE NOT NULL,
  CodeDVN            TEXT COLLATE NOCASE NOT NULL,
  [Associatie Naam]  TEXT,
  Weegwaarde         INTEGER
);
CREATE INDEX natuurdoeltypen_ndt ON natuurdoeltypen (ndt);

CREATE TABLE instellingen (
  code                           TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  textuurklasse                  INTEGER,
  locatie                        INTEGER,
  omgrenzing                     INTEGER,
  kwelafhankelijkheid            INTEGER,
  overstromingsafhankelijkheid   INTEGER
);

-- A read-only copy of the plant communities' GLG flags of the requirements
-- database, so that the own types can be joined with them inside this store.
CREATE TABLE syntaxaDVN (
  CodeDVN         TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
  bepalingglgbuf  INTEGER NOT NULL DEFAULT 0,
  bepalingglgmin  INTEGER NOT NULL DEFAULT 0
);
