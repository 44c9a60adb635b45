-- replaced by the real schema
CREATE TABLE syntaxaDVN (CodeDVN TEXT, bepalingglgbuf INTEGER, bepalingglgmin INTEGER);
