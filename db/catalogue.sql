/*
  Catalogue database FIRMA.FDB: the companies and the users of the whole installation.
  The database is created with default character set WIN1254; human text sorts with the
  Turkish collation PXW_TURK, codes and passwords compare byte by byte (WIN1254).
  The script runs statement by statement (isql or the schema library); SET TERM switches
  the terminator around PSQL bodies.
*/

ALTER CHARACTER SET WIN1254 SET DEFAULT COLLATION PXW_TURK;
COMMIT;

/* Both tables draw their keys from this one generator. */
CREATE SEQUENCE GEN_FIRMA_TANIM_ID;

CREATE TABLE FIRMA_TANIM (
  ID              INTEGER NOT NULL,
  FIRMA_KODU      VARCHAR(50) COLLATE WIN1254,
  UNVANI          VARCHAR(200),
  ADRES_1         VARCHAR(200),
  ADRES_2         VARCHAR(200),
  POSTA_KODU      VARCHAR(10) COLLATE WIN1254,
  ILCE            VARCHAR(50),
  IL              VARCHAR(50),
  TELEFON_1       VARCHAR(30) COLLATE WIN1254,
  TELEFON_2       VARCHAR(30) COLLATE WIN1254,
  FAKS            VARCHAR(30) COLLATE WIN1254,
  GSM             VARCHAR(30) COLLATE WIN1254,
  VERGI_DAIRESI   VARCHAR(100),
  VERGI_NO        VARCHAR(20) COLLATE WIN1254,
  WEB_ADRESI      VARCHAR(200) COLLATE WIN1254,
  EMAIL_ADRESI    VARCHAR(200) COLLATE WIN1254,
  OZEL_ALAN_1     VARCHAR(100),
  OZEL_ALAN_2     VARCHAR(100),
  OZEL_ALAN_3     VARCHAR(100),
  OZEL_ALAN_4     VARCHAR(100),
  DATA_YOL        VARCHAR(100) COLLATE WIN1254,
  NOTLAR          BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_FIRMA_TANIM PRIMARY KEY (ID)
);

/* Rights are the texts 'True' and 'False'; only 'True' grants. A new user is no
   administrator until ticked; the other rights start empty. */
CREATE TABLE KULLANICI (
  ID              INTEGER NOT NULL,
  KULLANICI_ADI   VARCHAR(50) COLLATE WIN1254,
  SIFRE           VARCHAR(50) COLLATE WIN1254,
  EKLE            VARCHAR(10) COLLATE WIN1254,
  SIL             VARCHAR(10) COLLATE WIN1254,
  DEGISTIR        VARCHAR(10) COLLATE WIN1254,
  INCELE          VARCHAR(10) COLLATE WIN1254,
  YONETICI        VARCHAR(10) DEFAULT 'False' COLLATE WIN1254,
  CONSTRAINT PK_KULLANICI PRIMARY KEY (ID)
);
COMMIT;

SET TERM ^ ;

/* A row inserted without a key (by hand or by a tool) still gets one. */
CREATE TRIGGER FIRMA_TANIM_BI FOR FIRMA_TANIM
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_FIRMA_TANIM_ID;
END^

CREATE TRIGGER KULLANICI_BI FOR KULLANICI
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID IS NULL) THEN
    NEW.ID = NEXT VALUE FOR GEN_FIRMA_TANIM_ID;
END^

SET TERM ; ^
COMMIT;
